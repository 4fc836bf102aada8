/*
 * Records each command line and its time-out under one mutex, then answers from a replaceable
 * reply function. Tests set the reply first, run the code under test, then read back copies of the
 * recordings.
 */
#include "FakeCommandRunner.h"

CommandRunner::Result FakeCommandRunner::Run(const std::vector<std::string>& argv, int timeout_ms)
{
    Reply current;
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string                 joined;
        for(const std::string& arg : argv)
        {
            joined += (joined.empty() ? "" : " ") + arg;
        }
        calls.push_back(joined);
        timeouts.push_back(timeout_ms);
        current = reply;
    }
    // Called on a copy, after the lock is released, so a reply function may itself call SetReply
    // or Calls without deadlocking.
    return current ? current(argv) : Result{};
}

void FakeCommandRunner::SetReply(Reply next)
{
    std::lock_guard<std::mutex> lock(mutex);
    reply = std::move(next);
}

std::vector<std::string> FakeCommandRunner::Calls()
{
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

std::vector<int> FakeCommandRunner::Timeouts()
{
    std::lock_guard<std::mutex> lock(mutex);
    return timeouts;
}

CommandRunner::Result FakeCommandRunner::Exited(int code, const std::string& output)
{
    Result result;
    result.started   = true;
    result.exit_code = code;
    result.output    = output;
    return result;
}
