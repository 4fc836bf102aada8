#pragma once

#include "CommandRunner.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A command runner that runs nothing: it records every argument vector and
// answers from a reply function (by default: the program could not be run).
class FakeCommandRunner : public CommandRunner
{
public:
    using Reply = std::function<Result(const std::vector<std::string>& argv)>;

    Result Run(const std::vector<std::string>& argv, int timeout_ms) override;

    void SetReply(Reply reply);
    // Each call joined with single spaces, in order.
    std::vector<std::string> Calls();
    std::vector<int>         Timeouts();

    // A reply of a program that exited with `code` and printed `output`.
    static Result Exited(int code, const std::string& output = "");

private:
    std::mutex               mutex;
    Reply                    reply;
    std::vector<std::string> calls;
    std::vector<int>         timeouts;
};
