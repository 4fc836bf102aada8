#include "Backstop.h"
#include "InstanceGuard.h"

#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

// The test binary doubles as the other desktop copy: started with
// LUMIVEX_INSTANCE_HELPER set, it runs one of these before gtest starts and
// exits with a code the test checks.
enum HelperExit
{
    HELPER_DELIVERED     = 0,
    HELPER_WAS_FIRST     = 10,
    HELPER_NOT_DELIVERED = 11,
    HELPER_HELD_AND_QUIT = 12,
    HELPER_LOCK_TAKEN    = 13,
    HELPER_STILL_CLOSING = 14,
    HELPER_RUNNING       = 20,
    HELPER_CLOSING       = 21,
    HELPER_NO_ANSWER     = 22,
};

// How long a helper waits for a copy on its way out ("await", "await-slowly"),
// or a copy that never ends ("await-briefly"), and how often it looks. The
// test times the first from before the helper starts, so it grows with the build.
constexpr int CLOSING_WAIT_MS = ChildBackstopMs(10000);
constexpr int BRIEF_WAIT_MS   = 300;
constexpr int POLL_MS         = 20;
constexpr int SLOW_POLL_MS    = 250;

int RunHelper(const std::string& mode, const char* dir)
{
    InstanceGuard guard("TestInstance", dir ? dir : "");
    InstanceGuard::Result result = guard.Acquire();
    if(mode == "second")
    {
        if(result != InstanceGuard::Result::AlreadyRunning)
        {
            return HELPER_WAS_FIRST;
        }
        return guard.SendShowRequest() ? HELPER_DELIVERED : HELPER_NOT_DELIVERED;
    }
    if(mode == "state")
    {
        switch(guard.AskState())
        {
        case InstanceGuard::State::Running: return HELPER_RUNNING;
        case InstanceGuard::State::Closing: return HELPER_CLOSING;
        case InstanceGuard::State::Unknown: return HELPER_NO_ANSWER;
        }
    }
    if(mode == "await" || mode == "await-slowly" || mode == "await-briefly")
    {
        switch(guard.AcquireAfterClosingCopy(mode == "await-briefly" ? BRIEF_WAIT_MS : CLOSING_WAIT_MS,
                                             mode == "await-slowly" ? SLOW_POLL_MS : POLL_MS))
        {
        case InstanceGuard::Result::First: return HELPER_WAS_FIRST;
        case InstanceGuard::Result::StillClosing: return HELPER_STILL_CLOSING;
        default: return HELPER_LOCK_TAKEN;
        }
    }
    // "hold": take the lock and end without releasing it, as a crash would.
    if(result == InstanceGuard::Result::First)
    {
        ::_exit(HELPER_HELD_AND_QUIT);
    }
    return HELPER_LOCK_TAKEN;
}

const bool helper_hook = [] {
    if(const char* mode = std::getenv("LUMIVEX_INSTANCE_HELPER"))
    {
        ::_exit(RunHelper(mode, std::getenv("LUMIVEX_INSTANCE_DIR")));
    }
    return true;
}();

// Starts the helper in a new process; its pid, or -1.
pid_t StartHelperProcess(const std::string& mode, const std::filesystem::path& dir)
{
    std::string mode_var = "LUMIVEX_INSTANCE_HELPER=" + mode;
    std::string dir_var  = "LUMIVEX_INSTANCE_DIR=" + dir.string();
    std::vector<char*> env;
    for(char** e = environ; *e; e++)
    {
        env.push_back(*e);
    }
    env.push_back(mode_var.data());
    env.push_back(dir_var.data());
    env.push_back(nullptr);
    char  exe[]  = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    pid_t pid    = 0;
    return ::posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) == 0 ? pid : -1;
}

// The helper's exit code (-1 when it did not exit within the backstop for a child process).
int WaitForHelper(pid_t pid)
{
    int status = 0;
    const auto ended = [&] { return ::waitpid(pid, &status, WNOHANG) == pid; };
    if(pid > 0 && WaitUntil(ended, ChildBackstopMs(), std::chrono::milliseconds(10)))
    {
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if(pid > 0)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return -1;
}

// Runs the helper in a new process and returns its exit code.
int RunHelperProcess(const std::string& mode, const std::filesystem::path& dir)
{
    return WaitForHelper(StartHelperProcess(mode, dir));
}

TEST(InstanceGuardTest, SecondCopyAsksTheFirstToShow)
{
    ASSERT_TRUE(helper_hook);
    TempConfigDir dir;
    InstanceGuard first("TestInstance", dir.Path());
    ASSERT_EQ(first.Acquire(), InstanceGuard::Result::First);

    std::mutex              mutex;
    std::condition_variable shown;
    int                     show_count = 0;
    ASSERT_TRUE(first.ListenForShowRequests([&] {
        std::lock_guard<std::mutex> lock(mutex);
        show_count++;
        shown.notify_all();
    }));

    EXPECT_EQ(RunHelperProcess("second", dir.Path()), HELPER_DELIVERED);
    EXPECT_EQ(RunHelperProcess("second", dir.Path()), HELPER_DELIVERED);
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(shown.wait_for(lock, BACKSTOP, [&] { return show_count == 2; }));
}

TEST(InstanceGuardTest, LockOfAnEndedCopyIsTakenOver)
{
    TempConfigDir dir;
    ASSERT_EQ(RunHelperProcess("hold", dir.Path()), HELPER_HELD_AND_QUIT);
    ASSERT_TRUE(dir.Exists("TestInstance.lock")) << "the helper left its lock behind";

    InstanceGuard guard("TestInstance", dir.Path());
    EXPECT_EQ(guard.Acquire(), InstanceGuard::Result::First);
    EXPECT_EQ(RunHelperProcess("hold", dir.Path()), HELPER_LOCK_TAKEN);
}

TEST(InstanceGuardTest, NoFirstCopyListening)
{
    TempConfigDir dir;
    InstanceGuard guard("TestInstance", dir.Path());
    EXPECT_FALSE(guard.ListenForShowRequests([] {})) << "not without the lock";
    EXPECT_FALSE(guard.SendShowRequest(3, 1));
}

}

namespace
{

// A first copy whose window says whether it is on its way out, counting the
// times it was asked.
struct ClosingFirstCopy
{
    explicit ClosingFirstCopy(const std::filesystem::path& dir) : guard(std::make_unique<InstanceGuard>("TestInstance", dir)) {}

    bool Start()
    {
        return guard->Acquire() == InstanceGuard::Result::First
            && guard->ListenForShowRequests([this] { shows++; }, [this] {
                   asked++;
                   return closing.load();
               });
    }

    std::unique_ptr<InstanceGuard> guard;
    std::atomic<bool>              closing{false};
    std::atomic<int>               asked{0};
    std::atomic<int>               shows{0};
};

// A later copy hears whether the first runs or is on its way out; one on its
// way out shows no window.
TEST(InstanceGuardTest, AFirstCopyOnItsWayOutSaysSo)
{
    TempConfigDir    dir;
    ClosingFirstCopy first(dir.Path());
    ASSERT_TRUE(first.Start());
    EXPECT_EQ(RunHelperProcess("state", dir.Path()), HELPER_RUNNING);
    first.closing = true;
    EXPECT_EQ(RunHelperProcess("state", dir.Path()), HELPER_CLOSING);
    EXPECT_EQ(RunHelperProcess("second", dir.Path()), HELPER_NOT_DELIVERED);
    EXPECT_EQ(first.shows.load(), 0);
    first.guard.reset();
    EXPECT_EQ(RunHelperProcess("state", dir.Path()), HELPER_NO_ANSWER);
}

// A start that finds the first copy on its way out waits for it to end and
// takes the lock, or hears that it has not finished closing when it does not
// end in time; one that finds it running does not wait. When another start
// takes the lock as the closing copy ends, the waiting one is a later copy of
// that one at once, not one that hears the last copy is still closing.
TEST(InstanceGuardTest, AStartWaitsForACopyOnItsWayOutToEnd)
{
    enum class Then
    {
        Nothing,
        Ends,
        EndsAndAThirdStarts,
    };
    const struct
    {
        const char* what;
        bool        closing;
        Then        then;
        const char* mode;
        int         exit_code;
    } cases[] = {
        {"running", false, Then::Nothing, "await", HELPER_LOCK_TAKEN},
        {"closing, then ends", true, Then::Ends, "await", HELPER_WAS_FIRST},
        {"closing, never ends", true, Then::Nothing, "await-briefly", HELPER_STILL_CLOSING},
        // The waiting start looks for the lock 250 ms apart: the third start,
        // right after the end, takes it first but for a rare race, tried again.
        {"closing, ends, a third start takes the lock", true, Then::EndsAndAThirdStarts, "await-slowly",
         HELPER_LOCK_TAKEN},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool decided = false;
        for(int attempt = 0; attempt < 3 && !decided; attempt++)
        {
            TempConfigDir    dir;
            ClosingFirstCopy first(dir.Path());
            ASSERT_TRUE(first.Start());
            first.closing = c.closing;
            const auto  began  = std::chrono::steady_clock::now();
            const pid_t helper = StartHelperProcess(c.mode, dir.Path());
            ASSERT_GT(helper, 0);
            ClosingFirstCopy third(dir.Path());
            if(c.then != Then::Nothing)
            {
                // It has heard that this copy closes: this copy ends now.
                ASSERT_TRUE(WaitUntil([&] { return first.asked.load() > 0; })) << "never asked";
                first.guard.reset();
                if(c.then == Then::EndsAndAThirdStarts && !third.Start())
                {
                    EXPECT_EQ(WaitForHelper(helper), HELPER_WAS_FIRST);
                    continue;
                }
            }
            EXPECT_EQ(WaitForHelper(helper), c.exit_code);
            EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(CLOSING_WAIT_MS))
                << "it waited out its whole time";
            decided = true;
        }
        EXPECT_TRUE(decided) << "the third start never took the lock first";
    }
}

}
