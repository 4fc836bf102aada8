/*
 * Runs the lighting service functions against a scripted command runner and a fake clock, so the
 * replies of systemctl and the waits between polls are chosen by the tests. The fixture installs
 * its runner for every test; two of the tests then put a fresh runner in its place for each table
 * row. Each row scripts a reply, calls the functions and compares the results, and the recorded
 * command lines, time-outs and sleeps are checked as well.
 */
#include "LightingService.h"

#include "FakeClock.h"
#include "FakeCommandRunner.h"
#include "ServiceState.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

// Recorded calls are compared as a single string with spaces between the arguments, so the order
// of these options matters, and the trailing space lets a subcommand follow directly.
const std::string PREFIX = std::string(SystemctlPath()) + " --system --no-pager --no-ask-password ";
const std::string SHOW   = PREFIX + "show --property=LoadState --property=ActiveState KervaniRGBServer.service";

class LightingServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLightingServiceRunner(&runner); }
    // The runner is a member of the fixture, so its pointer is withdrawn before the fixture is
    // destroyed.
    void TearDown() override { SetLightingServiceRunner(nullptr); }

    // Every call answered with `code` and `output`.
    void ReplyAlways(int code, const std::string& output)
    {
        runner.SetReply([=](const std::vector<std::string>&) { return FakeCommandRunner::Exited(code, output); });
    }

    FakeCommandRunner runner;
    FakeClock         clock;
};

TEST_F(LightingServiceTest, StateFromSystemctlShow)
{
    struct Case
    {
        const char* name;
        bool        started;
        int         exit_code;
        const char* output;
        bool        installed;
        uint32_t    state;   // 0: not written
    };
    // The stopping row swaps the two properties, so they must be found by name and not by
    // position. A missing unit also reports ActiveState=inactive, so LoadState has to decide
    // whether it is installed.
    const Case cases[] = {
        {"running", true, 0, "LoadState=loaded\nActiveState=active\n", true, 4},
        {"starting", true, 0, "LoadState=loaded\nActiveState=activating\n", true, 2},
        {"stopping", true, 0, "ActiveState=deactivating\nLoadState=loaded\n", true, 3},
        {"stopped", true, 0, "LoadState=loaded\nActiveState=inactive\n", true, 1},
        {"failed", true, 0, "LoadState=loaded\nActiveState=failed\n", true, 1},
        {"no such unit", true, 0, "LoadState=not-found\nActiveState=inactive\n", false, 0},
        {"systemctl refused", true, 1, "", false, 0},
        {"no systemctl", false, -1, "", false, 0},
        {"unexpected output", true, 0, "garbage", false, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        runner.SetReply([&](const std::vector<std::string>&) {
            CommandRunner::Result r = FakeCommandRunner::Exited(c.exit_code, c.output);
            // Overrides what Exited filled in, so that a row can stand for a command that could
            // not be started at all.
            r.started               = c.started;
            return r;
        });
        // Starts at 0 for each row, so a row expecting 0 shows that the query left the variable
        // alone.
        uint32_t state = 0;
        EXPECT_EQ(QueryLightingServiceState(&state), c.installed);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(IsLightingServiceInstalled(), c.installed);
        EXPECT_EQ(IsLightingServiceRunning(), c.state == 4);
    }
    // The runner is shared by all rows, so this is the first query of the first row.
    EXPECT_EQ(runner.Calls().front(), SHOW);
    EXPECT_EQ(runner.Timeouts().front(), SYSTEMCTL_TIMEOUT_MS);
}

TEST_F(LightingServiceTest, StartAndStartTypeArguments)
{
    struct Case
    {
        const char* name;
        bool (*op)();
        int         exit_code;
        const char* output;
        bool        result;
        std::string call;
    };
    // The static row exits with 0 and still expects false: the printed word counts, not just the
    // exit code.
    const Case cases[] = {
        {"start", [] { return StartLightingService(); }, 0, "", true, PREFIX + "start --no-block KervaniRGBServer.service"},
        {"start refused", [] { return StartLightingService(); }, 4, "", false,
         PREFIX + "start --no-block KervaniRGBServer.service"},
        {"enabled", [] { return IsLightingServiceAutoStart(); }, 0, "enabled\n", true,
         PREFIX + "is-enabled KervaniRGBServer.service"},
        {"disabled", [] { return IsLightingServiceAutoStart(); }, 1, "disabled\n", false,
         PREFIX + "is-enabled KervaniRGBServer.service"},
        {"static is not automatic", [] { return IsLightingServiceAutoStart(); }, 0, "static\n", false,
         PREFIX + "is-enabled KervaniRGBServer.service"},
        {"set automatic", [] { return SetLightingServiceAutoStart(true); }, 0, "", true,
         PREFIX + "enable KervaniRGBServer.service"},
        {"set on demand, not masked", [] { return SetLightingServiceAutoStart(false); }, 0, "", true,
         PREFIX + "disable KervaniRGBServer.service"},
        {"set refused", [] { return SetLightingServiceAutoStart(true); }, 1, "", false,
         PREFIX + "enable KervaniRGBServer.service"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh runner per row keeps the calls of earlier rows out of the comparison below.
        FakeCommandRunner local;
        SetLightingServiceRunner(&local);
        local.SetReply([&](const std::vector<std::string>&) { return FakeCommandRunner::Exited(c.exit_code, c.output); });
        EXPECT_EQ(c.op(), c.result);
        // Comparing the whole list also proves that exactly one command ran, so a refused start is
        // not retried.
        EXPECT_EQ(local.Calls(), std::vector<std::string>{c.call});
    }
}

TEST_F(LightingServiceTest, WaitPollsUntilRunningOrTimeOut)
{
    struct Case
    {
        const char* name;
        int         timeout_ms;
        int         running_from_query;   // 1-based; 0: never
        bool        result;
        size_t      queries;
    };
    // The six queries of the second row depend on how SERVICE_POLL_MS divides 1000 ms; changing
    // the interval changes that count.
    const Case cases[] = {
        {"running on the third look", 6000, 3, true, 3},
        {"never running", 1000, 0, false, 6},
        {"time-out 0: only the final query", 0, 1, true, 1},
        {"time-out 0, not running", 0, 0, false, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeCommandRunner local;
        SetLightingServiceRunner(&local);
        // The clock outlives the row, so the two sleeps of the first row would otherwise count in
        // the second.
        clock.ClearSleeps();
        int queries = 0;
        local.SetReply([&](const std::vector<std::string>&) {
            queries++;
            // The counter is raised first, so a value of 3 gives activating, activating, active.
            bool running = c.running_from_query != 0 && queries >= c.running_from_query;
            return FakeCommandRunner::Exited(0, running ? "LoadState=loaded\nActiveState=active\n"
                                                        : "LoadState=loaded\nActiveState=activating\n");
        });
        EXPECT_EQ(WaitForLightingServiceRunning(c.timeout_ms), c.result);
        EXPECT_EQ(local.Calls().size(), c.queries);
        for(Clock::duration sleep : clock.Sleeps())
        {
            EXPECT_EQ(sleep, std::chrono::milliseconds(SERVICE_POLL_MS));
        }
        // Sleeps fall only between queries: three queries make two sleeps, and a time-out of 0
        // makes none.
        EXPECT_EQ(clock.Sleeps().size(), c.queries - 1);
    }
}

}
