// First include: the guard's header compiles on its own.
#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"

#include "ForkedChild.h"
#include "ScopedEnv.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono;

TEST(CorsairDeviceGuard, HolderInAnotherProcessKeepsOthersOutUntilItReleases)
{
    TempConfigDir  dir;
    const fs::path runtime = dir.Path();
    ScopedEnv      env;
    // Set before the fork, so the child inherits it and both processes meet at the same lock file
    // under this directory.
    env.Set("XDG_RUNTIME_DIR", runtime.string());

    ForkedChild child;
    ASSERT_TRUE(child.Start([](ForkedChild& self)
    {
        CorsairDeviceGuard guard(2000);
        // Say reports that the guard is taken; Hear then keeps it held until the parent answers,
        // or for 5000 ms at most.
        bool ok = guard.Acquire() && self.Say() && self.Hear(5000);
        return guard.Release() && ok;
    }));
    ASSERT_TRUE(child.Hear(5000)) << "child never took the guard";
    EXPECT_TRUE(fs::exists(runtime / "lumivex-locks" / "Global_CorsairLinkReadWriteGuardMutex.lock"));

    CorsairDeviceGuard impatient(100);
    auto               start = steady_clock::now();
    EXPECT_FALSE(impatient.Acquire());
    auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
    // The bound is 10 ms under the 100 ms timeout, which leaves room for timer rounding.
    EXPECT_GE(waited, 90);
    EXPECT_LT(waited, 2000) << "the wait is bounded";

    ASSERT_TRUE(child.Say());
    // The child may still be releasing at this point, so this guard gets a long timeout.
    CorsairDeviceGuard patient(5000);
    EXPECT_TRUE(patient.Acquire());
    EXPECT_TRUE(patient.Release());
    EXPECT_TRUE(child.ExitedCleanly());
}
