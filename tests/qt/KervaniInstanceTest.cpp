/*
 * Checks that one instance at a time holds the lock, that a second one can ask it to show or quit,
 * and that an armed watchdog ends a stalled process. The cases that need a second process start
 * this test binary again with a filter and an environment variable, and the child cases skip when
 * that variable is empty. Parent and child keep step through lines the child prints, such as
 * "ready" once it holds the lock and listens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "KervaniChrome.h"
#include "KervaniInstance.h"
#include "QtTestApp.h"
#include "TempConfigDir.h"
#include "TestBinaryChild.h"

namespace
{

const char* const CHILD_DIR_VARIABLE      = "KERVANI_INSTANCE_CHILD_DIR";
const char* const WATCHDOG_MODE_VARIABLE  = "KERVANI_WATCHDOG_CHILD";

// The directory is made private first, because a guard refuses one that others can enter, as
// RuntimeDirectoryMustBePrivate shows.
QString RuntimeDir(const TempConfigDir& dir)
{
    QString path = QString::fromStdString((dir.Path() / "run").string());
    EnsurePrivateDirectory(path);
    return path;
}

// Starts this test binary again, running only one of the child cases below.
QProcess* StartChild(const char* filter, const char* variable, const QString& value)
{
    // The caller owns the process. QProcess's destructor kills a child that is still running, so a
    // failed assertion leaves none behind.
    auto* process = new QProcess();
    StartTestBinaryChild(*process, QLatin1String(filter), TestBinaryChildEnvironment({{QString::fromLatin1(variable), value}}));
    return process;
}

// True once the process has ended (waitForFinished says false for one that already has).
bool Finished(QProcess* process, int timeout_ms)
{
    return process->state() == QProcess::NotRunning || process->waitForFinished(timeout_ms);
}

// Each read drains the pipe, so `output` gathers everything across calls. A line that arrived
// together with an earlier one is then still found by the next wait.
bool WaitForLine(QProcess* process, const QByteArray& line, QByteArray& output, int timeout_ms = BACKSTOP_MS)
{
    return SpinUntil(
        [&]() {
            output += process->readAllStandardOutput();
            return output.contains(line + '\n');
        },
        timeout_ms);
}

// Child side: hold the instance until a quit request arrives (bounded).
TEST(KervaniInstanceChild, Holder)
{
    if(qEnvironmentVariableIsEmpty(CHILD_DIR_VARIABLE))
    {
        GTEST_SKIP() << "runs as the second process of KervaniInstanceTest";
    }
    QtTestApp();
    KervaniInstanceGuard guard(qEnvironmentVariable(CHILD_DIR_VARIABLE));
    ASSERT_TRUE(guard.TryLock(0));
    ASSERT_TRUE(guard.StartListening());
    QEventLoop loop;
    QObject::connect(&guard, &KervaniInstanceGuard::ShowRequested, [&]() {
        std::printf("show\n");
        // Standard output to a pipe is fully buffered; without the flush the parent would not see
        // the line until the child exits.
        std::fflush(stdout);
    });
    QObject::connect(&guard, &KervaniInstanceGuard::QuitRequested, [&]() {
        std::printf("quit\n");
        std::fflush(stdout);
        loop.quit();
    });
    // The time limit ends the child even when no request comes. exit(1) makes the check on exec()
    // fail, so the parent can tell this from a quit, which gives 0.
    QTimer::singleShot(3 * BACKSTOP_MS, &loop, [&]() { loop.exit(1); });
    std::printf("ready\n");
    std::fflush(stdout);
    ASSERT_EQ(loop.exec(), 0);
}

// Child side: arm the watchdogs as told and then stall.
TEST(KervaniWatchdogChild, Stall)
{
    QByteArray mode = qgetenv(WATCHDOG_MODE_VARIABLE);
    if(mode.isEmpty())
    {
        GTEST_SKIP() << "runs as the second process of KervaniWatchdogTest";
    }
    if(mode == "ms")
    {
        // The parent allows less than 4 s after "armed", so the later 100 ms watchdog has to win
        // over the 5 s one already armed.
        ArmExitWatchdogMs(5000);
        ArmExitWatchdogMs(100);
    }
    else if(mode == "seconds")
    {
        ArmExitWatchdogSeconds(30);
        ArmExitWatchdogSeconds(0);
        ArmExitWatchdogMs(400);
    }
    else if(mode == "zero")
    {
        // A negative time still arms a watchdog when it is the first one: the parent expects the
        // same exit code as in the other modes.
        ArmExitWatchdogSeconds(-5);
    }
    std::printf("armed\n");
    std::fflush(stdout);
    // This blocks the main thread and runs no event loop, so the watchdog has to work without
    // either.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    FAIL() << "the watchdog did not end the process";
}

class KervaniInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }
    TempConfigDir dir;
};

TEST_F(KervaniInstanceTest, SecondProcessAsksTheFirstToShowAndQuit)
{
    QString runtime = RuntimeDir(dir);
    std::unique_ptr<QProcess> child(StartChild("KervaniInstanceChild.Holder", CHILD_DIR_VARIABLE, runtime));
    QByteArray output;
    ASSERT_TRUE(WaitForLine(child.get(), "ready", output)) << output.constData();

    KervaniInstanceGuard second(runtime);
    EXPECT_EQ(second.RemoveStaleLock(), 0);
    EXPECT_FALSE(second.TryLock(200));
    EXPECT_TRUE(second.SendRequest("show", BACKSTOP_MS));
    EXPECT_TRUE(WaitForLine(child.get(), "show", output)) << output.constData();
    EXPECT_TRUE(second.SendRequest("quit", BACKSTOP_MS));
    EXPECT_TRUE(WaitForLine(child.get(), "quit", output)) << output.constData();
    ASSERT_TRUE(Finished(child.get(), BACKSTOP_MS));
    EXPECT_EQ(child->exitCode(), 0);

    EXPECT_TRUE(second.TryLock(BACKSTOP_MS));
    EXPECT_TRUE(second.StartListening());
}

TEST_F(KervaniInstanceTest, LockOfAKilledInstanceIsRemoved)
{
    QString runtime = RuntimeDir(dir);
    std::unique_ptr<QProcess> child(StartChild("KervaniInstanceChild.Holder", CHILD_DIR_VARIABLE, runtime));
    QByteArray output;
    ASSERT_TRUE(WaitForLine(child.get(), "ready", output)) << output.constData();
    // The pid is read before the kill, since processId() gives 0 once the process has ended. The
    // kill lets no destructor run, so the lock stays behind for RemoveStaleLock to find.
    qint64 pid = child->processId();
    child->kill();
    ASSERT_TRUE(Finished(child.get(), 5000));

    KervaniInstanceGuard next(runtime);
    EXPECT_EQ(next.RemoveStaleLock(), pid);
    EXPECT_TRUE(next.TryLock(0));
    EXPECT_TRUE(next.StartListening());
}

TEST_F(KervaniInstanceTest, ForeignUidIsRefusedBothWays)
{
    QString runtime = RuntimeDir(dir);
    // The second argument is the uid expected of the other side. One above our own never matches,
    // so the refusal can be tested without a second user.
    KervaniInstanceGuard holder(runtime, ::getuid() + 1);
    ASSERT_TRUE(holder.TryLock(0));
    ASSERT_TRUE(holder.StartListening());
    int requests = 0;
    QObject::connect(&holder, &KervaniInstanceGuard::QuitRequested, [&]() { requests++; });

    // The server refuses a peer of another uid than the one it expects.
    KervaniInstanceGuard sender(runtime);
    sender.SendRequest("quit", 1000);
    // The holder lives in this same process and handles requests from the event loop; without this
    // pass a count of 0 would prove nothing.
    ProcessPendingEvents();
    EXPECT_EQ(requests, 0);

    // A client refuses a server that runs under another uid.
    KervaniInstanceGuard wary(runtime, ::getuid() + 1);
    EXPECT_FALSE(wary.SendRequest("quit", 1000));
}

TEST_F(KervaniInstanceTest, RuntimeDirectoryMustBePrivate)
{
    std::string base = dir.Path().string();
    ::mkdir((base + "/open").c_str(), 0755);
    ::chmod((base + "/open").c_str(), 0755);
    ::mkdir((base + "/real").c_str(), 0700);
    ::symlink((base + "/real").c_str(), (base + "/link").c_str());
    EXPECT_FALSE(KervaniInstanceGuard(QString::fromStdString(base + "/open")).IsUsable());
    // The link's target is itself private, so it is the link that causes the refusal.
    EXPECT_FALSE(KervaniInstanceGuard(QString::fromStdString(base + "/link")).IsUsable());
    EXPECT_TRUE(KervaniInstanceGuard(QString::fromStdString(base + "/real")).IsUsable());
    EXPECT_TRUE(KervaniInstanceGuard(QString::fromStdString(base + "/fresh")).IsUsable());
    struct stat info = {};
    ASSERT_EQ(::stat((base + "/fresh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(KervaniWatchdogTest, EndsTheProcessWithFailure)
{
    QtTestApp();
    for(const char* mode : {"ms", "seconds", "zero"})
    {
        using std::chrono::milliseconds;
        using std::chrono::steady_clock;
        auto start = steady_clock::now();
        std::unique_ptr<QProcess> child(StartChild("KervaniWatchdogChild.Stall", WATCHDOG_MODE_VARIABLE, QString::fromLatin1(mode)));
        // Timed from the child's "armed": a loaded machine may take seconds to start it.
        QByteArray output;
        ASSERT_TRUE(SpinUntil(
            [&]() {
                output += child->readAllStandardOutput();
                return output.contains("armed\n") || child->state() == QProcess::NotRunning;
            },
            20000))
            << mode << output.constData();
        auto armed = steady_clock::now();
        // 6 s is less than the child's 8 s sleep, so a child whose watchdog never fires fails
        // here.
        ASSERT_TRUE(Finished(child.get(), 6000)) << mode;
        auto now = steady_clock::now();
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << mode;
        EXPECT_EQ(child->exitCode(), KERVANI_WATCHDOG_EXIT_CODE) << mode;
        EXPECT_LT(std::chrono::duration_cast<milliseconds>(now - armed).count(), 4000) << mode;
        // Timed from the start, because "armed" may be read late, when part of the 400 ms has
        // already passed. The start lies before the arming, so the span cannot come out too short.
        if(std::string(mode) == "seconds")
        {
            // The second seconds-watchdog (0 s) was ignored: the 400 ms one ended it.
            EXPECT_GE(std::chrono::duration_cast<milliseconds>(now - start).count(), 350) << mode;
        }
    }
}

} // namespace
