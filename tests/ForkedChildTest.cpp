#include "ForkedChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::chrono;

// A child that never ends on its own is killed once the wait runs out, so a
// test whose child hangs fails instead of hanging.
TEST(ForkedChild, ExitIsReportedAndTheWaitIsBounded)
{
    struct Case
    {
        const char*                       what;
        std::function<bool(ForkedChild&)> body;
        bool                              clean;
    } cases[] = {
        {"returns true", [](ForkedChild&) { return true; }, true},
        {"returns false", [](ForkedChild&) { return false; }, false},
        {"never ends on its own", [](ForkedChild& self) { return self.Hear(60000); }, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ForkedChild child;
        ASSERT_TRUE(child.Start(c.body));
        auto start = steady_clock::now();
        EXPECT_EQ(child.ExitedCleanly(300), c.clean);
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 5000);
    }
}
