/*
 * Runs a table of argument lists through one SpawnCommandRunner and compares start, time-out, exit
 * code and captured output with the expected values. The echo row passes "$HOME;" and expects it
 * back literally, which a shell in between would have expanded or split.
 */
#include "CommandRunner.h"

#include "Backstop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

TEST(CommandRunnerTest, RunsWithoutShell)
{
    struct Case
    {
        const char*              name;
        std::vector<std::string> argv;
        int                      timeout_ms;
        bool                     started;
        bool                     timed_out;
        int                      exit_code;
        std::string              output;
    };
    const Case cases[] = {
        {"output and status", {"/bin/echo", "a b", "$HOME;"}, BACKSTOP_MS, true, false, 0, "a b $HOME;\n"},
        {"exit status", {"/bin/sh", "-c", "exit 3"}, BACKSTOP_MS, true, false, 3, ""},
        {"killed at the time-out", {"/bin/sleep", "600"}, 100, true, true, -1, ""},
        {"no path search", {"echo", "x"}, BACKSTOP_MS, false, false, -1, ""},
        {"missing program", {"/nonexistent/program"}, BACKSTOP_MS, false, false, -1, ""},
        {"nothing to run", {}, 5000, false, false, -1, ""},
    };
    SpawnCommandRunner runner;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto                  start  = std::chrono::steady_clock::now();
        CommandRunner::Result result = runner.Run(c.argv, c.timeout_ms);
        EXPECT_EQ(result.started, c.started);
        // A command that did not start is checked no further, so the time-out, exit code and
        // output given in those rows are never compared.
        if(!c.started)
        {
            continue;
        }
        EXPECT_EQ(result.timed_out, c.timed_out);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.output, c.output);
        // The sleep row asks for 600 seconds under a limit of 100 ms, so a runner that waited for
        // the program's own end would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, BACKSTOP);
    }
}

}
