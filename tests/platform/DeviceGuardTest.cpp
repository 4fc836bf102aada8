/*
 * Tests exclusive access to a device at two levels. A guard that merely records its calls shows
 * when DeviceGuardManager and the locks it hands out acquire, release and destroy it. Real
 * NamedDeviceGuard objects then compete for a named lock between threads and between processes.
 * Tests that touch lock files point XDG_RUNTIME_DIR at a new temporary directory, where they can
 * also inspect the names and permissions in use.
 */
#include "platform/DeviceGuard.h"

#include "ForkedChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace
{
// Appends A for an acquire, R for a release and D for destruction to a string owned by the test.
// That string must outlive the guard, because the destructor still writes to it.
struct RecordingGuard : DeviceGuard
{
    RecordingGuard(std::string& trace, bool grant = true) : trace(trace), grant(grant) {}
    ~RecordingGuard() override { trace += "D"; }
    bool Acquire() override { trace += "A"; return grant; }
    bool Release() override { trace += "R"; return true; }
    std::string& trace;
    bool         grant;
};

// A fresh runtime directory per test, so lock files never meet real ones.
class LockDirFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/lumivex-guard-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        runtime = tmpl;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied before setenv, which may invalidate the pointer from getenv. An unset variable is
        // kept as nullopt, so that TearDown unsets it again instead of leaving it empty.
        saved           = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        saved ? setenv("XDG_RUNTIME_DIR", saved->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime);
    }

    fs::path                   runtime;
    std::optional<std::string> saved;
};

long long MsSince(steady_clock::time_point t)
{
    return duration_cast<milliseconds>(steady_clock::now() - t).count();
}
}

TEST(DeviceGuard, EachLockAcquiresOnceAndReleasesOnce)
{
    std::string trace;
    {
        DeviceGuardManager manager(std::make_unique<RecordingGuard>(trace));
        for(int i = 0; i < 3; i++)
        {
            // The lock ends with each pass, giving one A and one R every time; D follows when the
            // manager leaves the outer scope, hence ARARARD.
            DeviceGuardLock lock = manager.AwaitExclusiveAccess();
            EXPECT_TRUE(lock.IsHeld());
        }
    }
    EXPECT_EQ(trace, "ARARARD");
}

TEST(DeviceGuard, LockThatWasNotGrantedReleasesNothing)
{
    std::string trace;
    {
        DeviceGuardManager manager(std::make_unique<RecordingGuard>(trace, false));
        DeviceGuardLock    lock = manager.AwaitExclusiveAccess();
        EXPECT_FALSE(lock.IsHeld());
    }
    EXPECT_EQ(trace, "AD");
}

TEST_F(LockDirFixture, NamedGuardExcludesOtherThreadsWithBoundedWait)
{
    NamedDeviceGuard holder("Global\\TestGuard", 1000);
    NamedDeviceGuard other("Global\\TestGuard", 100);
    ASSERT_TRUE(holder.Acquire());
    ASSERT_TRUE(holder.Acquire()) << "the holding thread may take it again";
    EXPECT_TRUE(fs::exists(runtime / "lumivex-locks" / "Global_TestGuard.lock"));
    EXPECT_EQ(fs::status(runtime / "lumivex-locks").permissions() & fs::perms::all, fs::perms::owner_all);

    // Acquires and releases on the same new thread, since a thread that doesn't hold the lock
    // can't release it.
    auto try_other = [&] { return std::async(std::launch::async, [&] { bool got = other.Acquire(); if(got) other.Release(); return got; }); };
    auto start     = steady_clock::now();
    EXPECT_FALSE(try_other().get());
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_FALSE(std::async(std::launch::async, [&] { return other.Release(); }).get())
        << "a thread that does not hold it cannot release it";

    ASSERT_TRUE(holder.Release());
    EXPECT_FALSE(try_other().get()) << "still held once";
    ASSERT_TRUE(holder.Release());
    EXPECT_TRUE(try_other().get());
}

TEST_F(LockDirFixture, NamedGuardExcludesAnotherProcess)
{
    ForkedChild child;
    ASSERT_TRUE(child.Start([](ForkedChild& self)
    {
        NamedDeviceGuard guard("ForkGuard", 2000);
        // The child speaks only once it holds the lock, then keeps it until the parent answers, so
        // the parent's short attempt is sure to meet a held lock.
        bool             ok = guard.Acquire() && self.Say() && self.Hear(5000);
        // Release stands on the left so that it runs even when ok is false.
        return guard.Release() && ok;
    }));

    ASSERT_TRUE(child.Hear(5000)) << "child never took the lock";
    NamedDeviceGuard guard("ForkGuard", 100);
    auto             start = steady_clock::now();
    EXPECT_FALSE(guard.Acquire());
    // Shows that the guard waited for its 100 ms instead of giving up at once; the 10 ms of slack
    // allow for timer differences and for MsSince dropping fractions.
    EXPECT_GE(MsSince(start), 90);
    EXPECT_LT(MsSince(start), 2000);

    ASSERT_TRUE(child.Say());
    // The child may still hold the lock just after being told to go on, so this guard gets a long
    // wait.
    NamedDeviceGuard patient("ForkGuard", 5000);
    EXPECT_TRUE(patient.Acquire());
    EXPECT_TRUE(patient.Release());
    EXPECT_TRUE(child.ExitedCleanly());
}

TEST_F(LockDirFixture, LockDirectoryMustBePrivateAndNoLinkIsFollowed)
{
    fs::path elsewhere = runtime / "elsewhere";
    fs::create_directory(elsewhere);
    fs::path locks = runtime / "lumivex-locks";

    fs::create_directory_symlink(elsewhere, locks);
    EXPECT_NE(CrossProcessMutex::LockDirectory(), locks.string()) << "a linked directory is refused";
    fs::remove(locks);

    fs::create_directory(locks);
    // This makes the mode 0750. The same directory is accepted once it is back at 0700, so the
    // refusal depends on the mode alone.
    fs::permissions(locks, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_NE(CrossProcessMutex::LockDirectory(), locks.string()) << "a directory others can enter is refused";
    fs::permissions(locks, fs::perms::owner_all);
    EXPECT_EQ(CrossProcessMutex::LockDirectory(), locks.string());

    // A planted link in place of the lock file is not followed; the lock still works in-process.
    fs::create_symlink(elsewhere / "victim", locks / "Planted.lock");
    NamedDeviceGuard guard("Planted", 100);
    EXPECT_TRUE(guard.Acquire());
    EXPECT_TRUE(guard.Release());
    // The target never existed, so opening the link with creation allowed would have made it
    // appear here.
    EXPECT_FALSE(fs::exists(elsewhere / "victim"));
}

TEST_F(LockDirFixture, LockNamesCannotLeaveTheDirectory)
{
    NamedDeviceGuard guard("../../escape/..", 100);
    ASSERT_TRUE(guard.Acquire());
    // Slashes become underscores and dots stay, so "../../escape/.." turns into ".._.._escape_..",
    // and ".lock" is added to that.
    EXPECT_TRUE(fs::exists(runtime / "lumivex-locks" / ".._.._escape_...lock"));
    EXPECT_TRUE(guard.Release());
}
