/*
 * Runs a test body in a forked child with a network namespace of its own and turns the outcome
 * into results of the calling test. The child leaves the parent's namespace, brings lo up, runs
 * the body with its test results intercepted, and sends the failures as text through a pipe before
 * it exits. The parent reads that pipe to its end or the deadline, reaps the child, and only then
 * decides between time-out, skip, signal and failure. Text and exit status are all that comes
 * back, so changes the body makes to variables stay in the child.
 */
#include "NetnsChild.h"

#include "ThreadStates.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Must differ from 0 and FAILED_EXIT, as the parent tells a skip by this status alone. A body that
// exits with it is taken for a skip too.
constexpr int    SKIPPED_EXIT  = 77;
constexpr int    FAILED_EXIT   = 1;
constexpr size_t REPORT_BYTES  = 64 * 1024;

void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while(done < text.size())
    {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if(n <= 0 && errno != EINTR)
        {
            return;
        }
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
}

// The namespace's lo: up with multicast, and the multicast range routed to it.
std::string SetUpLoopback()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if(fd < 0)
    {
        return std::string("socket: ") + std::strerror(errno);
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // Holds the first error. Each later step runs only while it is empty, so the socket is closed
    // in one place.
    std::string error;
    if(ioctl(fd, SIOCGIFFLAGS, &request) != 0)
    {
        error = std::string("SIOCGIFFLAGS: ") + std::strerror(errno);
    }
    request.ifr_flags |= IFF_UP | IFF_MULTICAST;
    if(error.empty() && ioctl(fd, SIOCSIFFLAGS, &request) != 0)
    {
        error = std::string("SIOCSIFFLAGS: ") + std::strerror(errno);
    }

    rtentry route{};
    char    device[] = "lo";
    auto    set      = [](sockaddr& field, const char* text) {
        sockaddr_in* address = reinterpret_cast<sockaddr_in*>(&field);
        address->sin_family  = AF_INET;
        inet_pton(AF_INET, text, &address->sin_addr);
    };
    set(route.rt_dst, "224.0.0.0");
    set(route.rt_genmask, "240.0.0.0");
    set(route.rt_gateway, "0.0.0.0");
    route.rt_flags = RTF_UP;
    route.rt_dev   = device;
    if(error.empty() && ioctl(fd, SIOCADDRT, &route) != 0)
    {
        error = std::string("SIOCADDRT: ") + std::strerror(errno);
    }
    close(fd);
    return error;
}

[[noreturn]] void RunChild(int report, const std::function<void()>& body)
{
    // Comes before any socket is made here, since a socket stays in the namespace it was created
    // in.
    if(unshare(CLONE_NEWNET) != 0)
    {
        WriteAll(report, std::string("unshare(CLONE_NEWNET) refused: ") + std::strerror(errno));
        _exit(SKIPPED_EXIT);
    }
    std::string error = SetUpLoopback();
    if(!error.empty())
    {
        WriteAll(report, "loopback set-up in the namespace failed: " + error + "\n");
        _exit(FAILED_EXIT);
    }
    // Every result of the body is caught here and sent up the pipe. The
    // thread's own reporter comes first: the parent may have one installed
    // (a failure-expecting check), which would take the results otherwise.
    using Reporter = testing::ScopedFakeTestPartResultReporter;
    testing::TestPartResultArray results;
    {
        Reporter all_threads(Reporter::INTERCEPT_ALL_THREADS, &results);
        Reporter this_thread(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        try
        {
            body();
        }
        catch(const std::exception& e)
        {
            ADD_FAILURE() << "exception in the namespace: " << e.what();
        }
        catch(...)
        {
            ADD_FAILURE() << "unknown exception in the namespace";
        }
    }
    bool failed = false;
    for(int i = 0; i < results.size(); i++)
    {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        // Only failures count: a skip inside the body is dropped and the child still exits with 0.
        if(result.failed())
        {
            failed = true;
            WriteAll(report, std::string(result.file_name() ? result.file_name() : "?") + ":" +
                                 std::to_string(result.line_number()) + ": " + result.message() + "\n");
        }
    }
    // _exit: the parent's test state, atexit handlers and buffers stay the parent's.
    _exit(failed ? FAILED_EXIT : 0);
}

// Everything the child reports until it closes the pipe or the deadline.
std::string ReadReport(int fd, std::chrono::steady_clock::time_point deadline, bool& timed_out)
{
    std::string text;
    char        buffer[4096];
    while(true)
    {
        long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if(left <= 0)
        {
            timed_out = true;
            return text;
        }
        pollfd pfd{fd, POLLIN, 0};
        int    ready = poll(&pfd, 1, static_cast<int>(left));
        if(ready < 0 && errno == EINTR)
        {
            continue;
        }
        // A poll that ran out goes back to the top, where the time left is worked out anew and the
        // time-out is set.
        if(ready <= 0)
        {
            continue;
        }
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if(n <= 0)
        {
            return text;
        }
        // Text past the limit is still read but dropped, so the child never blocks on a full pipe.
        // The last append may overshoot: 65535 + 4096 = 69631 bytes.
        if(text.size() < REPORT_BYTES)
        {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
}
}

void RunInNetworkNamespace(const std::function<void()>& body, int timeout_ms)
{
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0) << std::strerror(errno);
    fflush(nullptr);    // nothing buffered is written twice
    // The child gets only the calling thread, so a lock that another thread held during the fork
    // would stay locked there for good.
    WaitForQuietThreads();
    pid_t child = fork();
    if(child == 0)
    {
        close(pipe_fds[0]);
        RunChild(pipe_fds[1], body);
    }
    // While this process kept its write end open, the read would never see the end of the pipe and
    // each run would last until the deadline.
    close(pipe_fds[1]);
    if(child < 0)
    {
        close(pipe_fds[0]);
        FAIL() << "fork: " << std::strerror(errno);
    }

    bool        timed_out = false;
    auto        deadline  = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string report    = ReadReport(pipe_fds[0], deadline, timed_out);
    close(pipe_fds[0]);
    if(timed_out)
    {
        kill(child, SIGKILL);
    }
    int status = 0;
    while(waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }

    // Asked first, because the SIGKILL sent above would otherwise be reported as a death by signal
    // 9.
    if(timed_out)
    {
        ADD_FAILURE() << "the namespace child ran past " << timeout_ms << " ms\n" << report;
    }
    else if(WIFEXITED(status) && WEXITSTATUS(status) == SKIPPED_EXIT)
    {
        GTEST_SKIP() << report;
    }
    else if(WIFSIGNALED(status))
    {
        ADD_FAILURE() << "the namespace child died of signal " << WTERMSIG(status) << "\n" << report;
    }
    else if(!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        ADD_FAILURE() << "the namespace child failed with status " << WEXITSTATUS(status) << ":\n" << report;
    }
}

bool NetworkNamespacesAvailable()
{
    pid_t child = fork();
    if(child == 0)
    {
        _exit(unshare(CLONE_NEWNET) == 0 ? 0 : SKIPPED_EXIT);
    }
    int status = 0;
    // The check on child keeps a failed fork out of waitpid, where -1 means any child.
    while(child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
