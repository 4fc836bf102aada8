#include "CommandRunner.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// How long a killed child may take to be reaped.
constexpr int REAP_TIMEOUT_MS = 2000;
constexpr int REAP_POLL_MS    = 10;

class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&)            = delete;
    Fd& operator=(const Fd&) = delete;

    int  Get() const { return fd; }
    void Reset(int next = -1)
    {
        if(fd >= 0)
        {
            ::close(fd);
        }
        fd = next;
    }

private:
    int fd = -1;
};

int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads the child's output until it closes the pipe or the deadline passes.
bool ReadOutput(int fd, std::chrono::steady_clock::time_point deadline, std::string& output)
{
    char buffer[4096];
    while(true)
    {
        struct pollfd pfd = {fd, POLLIN, 0};
        int           rc  = ::poll(&pfd, 1, RemainingMs(deadline));
        if(rc < 0 && errno == EINTR)
        {
            continue;
        }
        if(rc <= 0)
        {
            return false;
        }
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if(n < 0 && errno == EINTR)
        {
            continue;
        }
        if(n <= 0)
        {
            return true;
        }
        size_t room = CommandRunner::MAX_OUTPUT_BYTES - output.size();
        output.append(buffer, std::min(room, static_cast<size_t>(n)));
    }
}

// Waits for the child, killing it first when it overran its time; a child
// that closed its output but goes on running is killed after the reap time.
// These waits are on a real process, so they use the real clock.
int Reap(pid_t pid, bool kill_first)
{
    if(kill_first)
    {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    for(int waited = 0; waited <= REAP_TIMEOUT_MS; waited += REAP_POLL_MS)
    {
        pid_t rc = ::waitpid(pid, &status, WNOHANG);
        if(rc == pid)
        {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if(rc < 0 && errno != EINTR)
        {
            return -1;
        }
        ::usleep(REAP_POLL_MS * 1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

}

CommandRunner::Result SpawnCommandRunner::Run(const std::vector<std::string>& argv, int timeout_ms)
{
    Result result;
    if(argv.empty() || argv[0].empty() || argv[0][0] != '/')
    {
        return result;
    }

    int pipe_fds[2];
    if(::pipe2(pipe_fds, O_CLOEXEC) != 0)
    {
        return result;
    }
    Fd read_end(pipe_fds[0]);
    Fd write_end(pipe_fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, write_end.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> args;
    for(const std::string& arg : argv)
    {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = 0;
    int   rc  = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    write_end.Reset();
    if(rc != 0)
    {
        return result;
    }

    result.started = true;
    auto deadline  = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
    result.timed_out = !ReadOutput(read_end.Get(), deadline, result.output);
    result.exit_code = Reap(pid, result.timed_out);
    if(result.timed_out)
    {
        result.exit_code = -1;
    }
    return result;
}
