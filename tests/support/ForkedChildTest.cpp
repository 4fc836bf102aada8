#include "Backstop.h"
#include "ForkedChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::chrono;

// A child that ends on its own is waited for; one that never does is killed
// once the wait runs out, so a test whose child hangs fails instead of hanging.
TEST(ForkedChild, ExitIsReportedAndTheWaitIsBounded)
{
    struct Case
    {
        const char*                       what;
        std::function<bool(ForkedChild&)> body;
        int                               wait_ms;
        bool                              clean;
    } cases[] = {
        {"returns true", [](ForkedChild&) { return true; }, BACKSTOP_MS, true},
        {"returns false", [](ForkedChild&) { return false; }, BACKSTOP_MS, false},
        {"never ends on its own", [](ForkedChild& self) { return self.Hear(60000); }, 300, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ForkedChild child;
        ASSERT_TRUE(child.Start(c.body));
        auto start = steady_clock::now();
        EXPECT_EQ(child.ExitedCleanly(c.wait_ms), c.clean);
        // The hanging child is cut off long before its own minute.
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), BACKSTOP_MS + 5000);
    }
}
