// First include: the guard's header compiles on its own.
#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace
{
// Waits for one byte on `fd`, at most `ms`.
bool ReadByte(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    char   c;
    return poll(&p, 1, ms) == 1 && read(fd, &c, 1) == 1;
}
}

TEST(CorsairDeviceGuard, HolderInAnotherProcessKeepsOthersOutUntilItReleases)
{
    char tmpl[] = "/tmp/lumivex-corsair-guard-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path runtime = tmpl;
    ScopedEnv      env;
    env.Set("XDG_RUNTIME_DIR", runtime.string());

    int to_parent[2], to_child[2];
    ASSERT_EQ(pipe(to_parent), 0);
    ASSERT_EQ(pipe(to_child), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if(child == 0)
    {
        CorsairDeviceGuard guard(2000);
        bool ok = guard.Acquire() && write(to_parent[1], "L", 1) == 1 && ReadByte(to_child[0], 5000);
        ok      = guard.Release() && ok;
        _exit(ok ? 0 : 1);
    }

    ASSERT_TRUE(ReadByte(to_parent[0], 5000)) << "child never took the guard";
    EXPECT_TRUE(fs::exists(runtime / "lumivex-locks" / "Global_CorsairLinkReadWriteGuardMutex.lock"));

    CorsairDeviceGuard impatient(100);
    auto               start = steady_clock::now();
    EXPECT_FALSE(impatient.Acquire());
    auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
    EXPECT_GE(waited, 90);
    EXPECT_LT(waited, 2000) << "the wait is bounded";

    ASSERT_EQ(write(to_child[1], "U", 1), 1);
    CorsairDeviceGuard patient(5000);
    EXPECT_TRUE(patient.Acquire());
    EXPECT_TRUE(patient.Release());

    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for(int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]})
    {
        close(fd);
    }
    fs::remove_all(runtime);
}
