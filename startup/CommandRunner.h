#pragma once

#include <string>
#include <vector>

// Runs a program with a fixed argument vector: no shell, no PATH search,
// standard input from /dev/null, standard output captured.
class CommandRunner
{
public:
    struct Result
    {
        bool        started   = false;   // the program could be run
        bool        timed_out = false;   // killed at the time-out
        int         exit_code = -1;      // its exit status; -1 when it did not exit normally
        std::string output;              // standard output, at most MAX_OUTPUT_BYTES
    };

    static constexpr size_t MAX_OUTPUT_BYTES = 64 * 1024;

    virtual ~CommandRunner() = default;
    // argv[0] is the absolute path of the program.
    virtual Result Run(const std::vector<std::string>& argv, int timeout_ms) = 0;
};

// The real runner: posix_spawn, a pipe for the output, a bounded wait and
// SIGKILL at the time-out.
class SpawnCommandRunner : public CommandRunner
{
public:
    Result Run(const std::vector<std::string>& argv, int timeout_ms) override;
};
