#include "Backstop.h"
#include "InstanceGuard.h"

#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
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
};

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

// Runs the helper in a new process and returns its exit code (-1 when it
// did not exit within ten seconds).
int RunHelperProcess(const std::string& mode, const std::filesystem::path& dir)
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
    if(::posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0)
    {
        return -1;
    }
    int status = 0;
    for(int i = 0; i < 1000; i++)
    {
        if(::waitpid(pid, &status, WNOHANG) == pid)
        {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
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
