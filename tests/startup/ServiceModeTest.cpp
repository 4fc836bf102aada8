/*
 * These tests drive a ServiceHost and read what it tells the service manager. The fixture holds a
 * datagram socket with NOTIFY_SOCKET pointing at it, and a notifier that each test hands to a host
 * of its own. A test feeds the host state reports, progress, control codes or real signals, then
 * compares the datagrams that arrived with the expected text. The socket outlives the hosts of a
 * table, so a row has to collect its messages before the next one starts. The signal test also
 * needs stop handlers of its own in place before the first run.
 */
#include "ServiceMode.h"

#include "ScopedEnv.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

namespace
{

// The service manager's end of sd_notify: a datagram socket in a temp dir
// with NOTIFY_SOCKET pointing at it. A reader thread keeps the queue empty,
// since a full queue would block the sender.
class NotifySocket
{
public:
    NotifySocket()
    {
        // Non-blocking, because Drain() reads until recv fails; a blocking socket would hang there
        // with the mutex held once the queue is empty.
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un addr = {};
        addr.sun_family  = AF_UNIX;
        std::string path = dir.File("notify").string();
        // One byte less than the field: with the zeroed address the path stays terminated whatever
        // its length.
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        // The outcome is kept instead of asserted, since a fatal assertion cannot be used in a
        // constructor; the fixture's SetUp checks it.
        bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        env.Set("NOTIFY_SOCKET", path);
        if(bound)
        {
            // Started last and only on a bound socket. The thread uses the descriptor, the mutex,
            // the flag and the list, so all of them must be ready by now.
            reader = std::thread([this] {
                while(!quit.load())
                {
                    // The wait is outside the lock, so Received() is not held up by it, and its 50
                    // ms limit bounds how long the destructor waits for the thread to see the quit
                    // flag.
                    struct pollfd pfd = {fd, POLLIN, 0};
                    ::poll(&pfd, 1, 50);
                    // The lock covers both taking a datagram off the queue and storing it.
                    // Otherwise Received() could run between the two and miss a message, or the
                    // order of messages could change.
                    std::lock_guard<std::mutex> lock(mutex);
                    Drain();
                }
            });
        }
    }
    ~NotifySocket()
    {
        // The order matters: raise the flag, join, then close. Closing first would leave the
        // thread polling a descriptor that is gone or already reused, and destroying a thread that
        // is still joinable ends the process.
        quit.store(true);
        if(reader.joinable())
        {
            reader.join();
        }
        if(fd >= 0)
        {
            ::close(fd);
        }
    }

    bool Bound() const { return bound; }

    // Every datagram that has arrived since the last call (sd_notify has
    // queued each one by the time it returns).
    std::vector<std::string> Received()
    {
        // Reads the queue itself rather than trusting the reader thread to have woken up, then
        // hands over the list and leaves an empty one behind.
        std::lock_guard<std::mutex> lock(mutex);
        Drain();
        return std::exchange(received, {});
    }

private:
    // The caller must hold the mutex, as both the reader thread and the test's thread come through
    // here.
    void Drain()
    {
        char    buffer[4096];
        ssize_t n = 0;
        // Zero is a valid length, an empty datagram, so only a negative result ends the loop; on
        // an empty queue that is the normal way out.
        while((n = ::recv(fd, buffer, sizeof(buffer), 0)) >= 0)
        {
            received.emplace_back(buffer, static_cast<size_t>(n));
        }
    }

    // Declared first and therefore destroyed last: the directory with the socket's file outlives
    // everything that uses it.
    TempConfigDir            dir;
    ScopedEnv                env;
    int                      fd    = -1;
    bool                     bound = false;
    std::mutex               mutex;
    std::vector<std::string> received;
    std::atomic<bool>        quit{false};
    std::thread              reader;
};

class ServiceModeTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test waits for messages on a
    // socket that was never bound.
    void SetUp() override { ASSERT_TRUE(sock.Bound()); }

    // Must stay ahead of the notifier: the socket's constructor sets NOTIFY_SOCKET, so the
    // variable is in place by the time the notifier is built.
    NotifySocket    sock;
    SystemdNotifier notifier;
};

// The plain numbers ReportServiceStatus() takes; a reported state must read back from Status() as
// the same number.
const uint32_t STOPPED = 1, START = 2, STOPPING = 3, RUNNING = 4;

// Does nothing when called. Its address is the mark that Marked() looks for.
void MarkerHandler(int) {}

// Gives the stop signals a handler of the test's own while it lives and then
// puts back what the process had, so a check of the disposition after a run
// reads what the test set, not what the test binary started with (a job
// started under nohup or in the background of a script ignores SIGINT).
class MarkedStopSignals
{
public:
    static constexpr int SIGNALS[] = {SIGTERM, SIGINT};

    MarkedStopSignals()
    {
        struct sigaction marker = {};
        marker.sa_handler       = MarkerHandler;
        ::sigemptyset(&marker.sa_mask);
        // Each old action is saved at the index of its signal in SIGNALS, and the destructor
        // relies on that same order to put it back.
        for(std::size_t i = 0; i < std::size(SIGNALS); i++)
        {
            ::sigaction(SIGNALS[i], &marker, &saved[i]);
        }
    }
    ~MarkedStopSignals()
    {
        for(std::size_t i = 0; i < std::size(SIGNALS); i++)
        {
            ::sigaction(SIGNALS[i], &saved[i], nullptr);
        }
    }

    // Passing no new action makes sigaction a pure query, so the check does not disturb what it
    // looks at.
    static bool Marked(int signal)
    {
        struct sigaction now = {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler == MarkerHandler;
    }

private:
    struct sigaction saved[std::size(SIGNALS)] = {};
};

TEST_F(ServiceModeTest, StateRuleAndNotifyMessages)
{
    // Rows for a refused report stop after the flag; the remaining fields are then zero and the
    // message null, which is why the loop must not read them.
    struct Step
    {
        uint32_t    state;
        uint32_t    exit_code;
        uint32_t    wait_hint;
        bool        reported;
        uint32_t    check_point;
        uint32_t    controls;
        const char* message;   // for a reported step
    };
    struct Case
    {
        const char*       name;
        std::vector<Step> steps;
    };
    // Check points count the pending reports that were accepted: 1 and 2 while starting, 0 once
    // running, then 3 and 4 while stopping, so neither the running state nor a refused start
    // restarts or uses up a number. The hint is given in milliseconds and sent in microseconds:
    // 22000 becomes 22000000.
    const Case cases[] = {
        {"start, run, stop",
         {
             {START, 0, 30000, true, 1, 0, "STATUS=Starting\nEXTEND_TIMEOUT_USEC=30000000"},
             {START, 0, 22000, true, 2, 0, "STATUS=Starting\nEXTEND_TIMEOUT_USEC=22000000"},
             {RUNNING, 0, 0, true, 0, 0x101, "READY=1\nSTATUS=Running"},
             {START, 0, 14000, false},
             {STOPPING, 0, 10000, true, 3, 0, "STOPPING=1\nSTATUS=Stopping\nEXTEND_TIMEOUT_USEC=10000000"},
             {RUNNING, 0, 0, false},
             {START, 0, 10000, false},
             {STOPPING, 0, 10000, true, 4, 0, "STOPPING=1\nSTATUS=Stopping\nEXTEND_TIMEOUT_USEC=10000000"},
             {STOPPED, 0, 0, true, 0, 0x101, "STATUS=Stopped"},
             {START, 0, 30000, false},
             {STOPPED, 0, 0, false},
         }},
        {"values outside 1 to 4",
         {
             {0, 0, 0, false},
             {5, 0, 0, false},
             {START, 0, 30000, true, 1, 0, "STATUS=Starting\nEXTEND_TIMEOUT_USEC=30000000"},
         }},
        {"stopped straight from starting, with a failure",
         {
             {STOPPED, 1, 0, true, 0, 0x101, "STATUS=Stopped (exit code 1)\nEXIT_STATUS=1"},
             {RUNNING, 0, 0, false},
         }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new host for each case, since the state and the check point counter carry over from
        // step to step.
        ServiceHost              host(notifier);
        std::vector<std::string> expected;
        for(size_t i = 0; i < c.steps.size(); i++)
        {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step&   s      = c.steps[i];
            ServiceStatus before = host.Status();
            EXPECT_EQ(host.ReportServiceStatus(s.state, s.exit_code, s.wait_hint), s.reported);
            ServiceStatus after = host.Status();
            if(!s.reported)
            {
                EXPECT_EQ(after.state, before.state);
                EXPECT_EQ(after.check_point, before.check_point);
                // Nothing is added to the expected list, so a refused report that still sent a
                // datagram fails the comparison after the loop.
                continue;
            }
            EXPECT_EQ(static_cast<uint32_t>(after.state), s.state);
            EXPECT_EQ(after.check_point, s.check_point);
            EXPECT_EQ(after.controls_accepted, s.controls);
            EXPECT_EQ(after.wait_hint_ms, s.wait_hint);
            expected.push_back(s.message);
        }
        EXPECT_EQ(sock.Received(), expected);
    }
}

TEST_F(ServiceModeTest, DetectionProgressWaitHints)
{
    struct Case
    {
        const char*           name;
        std::vector<int>      percents;
        std::vector<uint32_t> hints;
    };
    // In the first pass the hint falls evenly from 30000 at 0 to 14000 at 100, which gives 22000
    // at 50. The second pass goes from 14000 to 10000, and later passes stay at 10000. A value
    // that counts as 100 also ends its pass.
    const Case cases[] = {
        {"two passes", {0, 50, 100, 0, 100}, {30000, 22000, 14000, 14000, 10000}},
        {"above 100 counts as 100", {150}, {14000}},
        {"negative counts as 100", {-5}, {14000}},
        {"third pass and later", {100, 0, 100, 0, 50}, {14000, 14000, 10000, 10000, 10000}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ServiceHost           host(notifier);
        std::vector<uint32_t> hints;
        for(int p : c.percents)
        {
            hints.push_back(host.OnDetectionProgress(p));
        }
        EXPECT_EQ(hints, c.hints);
        // One datagram per progress call, even where the hint is the same as before.
        EXPECT_EQ(sock.Received().size(), c.percents.size());
    }
}

TEST_F(ServiceModeTest, StopWhileStartingAndOtherControls)
{
    ServiceHost host(notifier);
    host.ReportServiceStatus(START, 0, 30000);

    EXPECT_EQ(host.ServiceControlHandler(4), 0u) << "interrogate";
    // An unsupported control is answered with an error code and must not count as a stop request.
    EXPECT_EQ(host.ServiceControlHandler(2), SERVICE_CONTROL_NOT_IMPLEMENTED);
    EXPECT_FALSE(host.StopRequested());

    EXPECT_EQ(host.ServiceControlHandler(1), 0u);
    EXPECT_TRUE(host.StopRequested());
    EXPECT_EQ(host.Status().state, ServiceState::StopPending);
    // Detection may still report progress after the stop. It must neither bring the starting state
    // back nor send anything, which the three messages below confirm.
    host.OnDetectionProgress(50);
    EXPECT_EQ(host.Status().state, ServiceState::StopPending);
    EXPECT_TRUE(host.ReportServiceStatus(STOPPED, 0, 0));

    EXPECT_EQ(sock.Received(), (std::vector<std::string>{"STATUS=Starting\nEXTEND_TIMEOUT_USEC=30000000",
                                                         "STOPPING=1\nSTATUS=Stopping\nEXTEND_TIMEOUT_USEC=10000000",
                                                         "STATUS=Stopped"}));
}

// The whole service run: SIGTERM or SIGINT while the server is online stops
// it; a server that never came up makes the service end with a failure status.
TEST_F(ServiceModeTest, ServiceMainWithStopSignal)
{
    struct Case
    {
        const char*              name;
        int                      signal;
        bool                     server_comes_up;
        int                      expected_code;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"stopped by SIGTERM", SIGTERM, true, 0,
         {"STATUS=Starting\nEXTEND_TIMEOUT_USEC=30000000", "READY=1\nSTATUS=Running",
          "STOPPING=1\nSTATUS=Stopping\nEXTEND_TIMEOUT_USEC=10000000", "STATUS=Stopped"}},
        {"stopped by SIGINT", SIGINT, true, 0,
         {"STATUS=Starting\nEXTEND_TIMEOUT_USEC=30000000", "READY=1\nSTATUS=Running",
          "STOPPING=1\nSTATUS=Stopping\nEXTEND_TIMEOUT_USEC=10000000", "STATUS=Stopped"}},
        {"server never online", SIGTERM, false, 1,
         {"STATUS=Starting\nEXTEND_TIMEOUT_USEC=30000000", "STATUS=Stopped (exit code 1)\nEXIT_STATUS=1"}},
    };
    // Lives across all rows, so that the check after the loop sees whether the runs restored these
    // handlers.
    MarkedStopSignals marked;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ServiceHost host(notifier);
        bool        server_stopped = false;
        int         online_checks  = 0;
        // On the second look the server still counts as online, so it is the signal that has to
        // end the wait. The stop callback then sets server_stopped, and later looks return false.
        auto        online         = [&] {
            // The first look is before the running report; stop on the second.
            if(++online_checks == 2)
            {
                ::kill(::getpid(), c.signal);
            }
            return c.server_comes_up && !server_stopped;
        };
        // A writable array, because argv holds pointers to non-const characters and a string
        // literal would not convert.
        char  arg0[] = "Lumivex";
        char* argv[] = {arg0, nullptr};
        int   code   = host.ServiceMain(1, argv, [&](int, char**) {
            host.WaitWhileServerOnline(online, [&] { server_stopped = true; });
            return c.server_comes_up ? 0 : 1;
        });
        EXPECT_EQ(code, c.expected_code);
        EXPECT_TRUE(host.RunningAsService());
        // The stop callback must run for a server that came up and must not run for one that never
        // did.
        EXPECT_EQ(server_stopped, c.server_comes_up);
        EXPECT_EQ(sock.Received(), c.messages);
    }
    for(int signal : MarkedStopSignals::SIGNALS)
    {
        EXPECT_TRUE(MarkedStopSignals::Marked(signal)) << "the run puts back the handler it found: " << signal;
    }
}

TEST_F(ServiceModeTest, DesktopLaunchFollowsSettings)
{
    struct Case
    {
        const char* name;
        const char* settings;   // nullptr: no file
        bool        session;
        GuiLaunch   expected;
    };
    // The settings rows all have a session, so the settings alone decide them. The last row passes
    // both checks and reaches the launch itself, which reports NotSupported.
    const Case cases[] = {
        {"no file", nullptr, true, GuiLaunch::DisabledInSettings},
        {"broken file", "{\"Kervani\": {\"auto_start\": tr", true, GuiLaunch::DisabledInSettings},
        {"no Kervani section", "{\"General\": {}}", true, GuiLaunch::DisabledInSettings},
        {"Kervani not an object", "{\"Kervani\": true}", true, GuiLaunch::DisabledInSettings},
        {"no auto_start key", "{\"Kervani\": {}}", true, GuiLaunch::DisabledInSettings},
        {"auto_start not a boolean", "{\"Kervani\": {\"auto_start\": \"yes\"}}", true, GuiLaunch::DisabledInSettings},
        {"auto_start off", "{\"Kervani\": {\"auto_start\": false}}", true, GuiLaunch::DisabledInSettings},
        {"on, nobody logged in", "{\"Kervani\": {\"auto_start\": true}}", false, GuiLaunch::NoActiveSession},
        {"on, text after the value ignored", "{\"Kervani\": {\"auto_start\": true}} trailing", true,
         GuiLaunch::NotSupported},
    };
    TempConfigDir dir;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The row's index makes the file name unique, so the row without a file cannot pick up one
        // written by another row.
        std::filesystem::path file = dir.File(std::string("settings-") + std::to_string(&c - cases) + ".json");
        if(c.settings)
        {
            dir.WriteFile(file.filename().string(), c.settings);
        }
        ActiveSessionQuery query = [&]() -> std::optional<ActiveSession> {
            return c.session ? std::optional<ActiveSession>(ActiveSession{"2", 1000}) : std::nullopt;
        };
        ServiceHost host(notifier);
        // Outside ServiceMain() the host is not a service, and that answer comes before any look
        // at settings or session.
        EXPECT_EQ(host.LaunchGUIInUserSession(file, query), GuiLaunch::NotService);

        // No row expects this starting value, so a callback that never ran shows up as a failure.
        GuiLaunch result = GuiLaunch::NotService;
        char      arg0[] = "Lumivex";
        char*     argv[] = {arg0, nullptr};
        host.ServiceMain(1, argv, [&](int, char**) {
            result = host.LaunchGUIInUserSession(file, query);
            return 0;
        });
        EXPECT_EQ(result, c.expected);
        // Thrown away: the run's messages are checked elsewhere, and this only empties the store
        // for the next row.
        sock.Received();
    }
}

}
