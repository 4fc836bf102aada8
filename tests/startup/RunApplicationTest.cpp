#include "RunApplication.h"

#include "DetectionFixture.h"
#include "DetectionManagerWaits.h"
#include "FakeHidapi.h"
#include "ForkedChild.h"
#include "LogManager.h"
#include "LoopbackAddress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A static object of the child whose destructor leaves a file behind: it
// shows whether the child's exit destroyed its static objects.
struct ExitMark
{
    std::string path;
    ~ExitMark() { Leave(); }
    void Leave() const
    {
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if(fd >= 0)
        {
            ::close(fd);
        }
    }
};

ExitMark& Mark()
{
    static ExitMark mark;
    return mark;
}
}

using RunApplicationTest = DetectionFixture;

// A pass that still runs (and logs) after the clean-up gave up on it ends the
// process at once with its code: nothing static is destroyed under it. With
// no pass left, the code is returned for main's ordinary return.
TEST_F(RunApplicationTest, EndProcessLeavesStaticsAloneWhileAGivenUpPassRuns)
{
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer starts no threads in a child forked from threads,
    // and the pass runs on the detection manager's own.
    GTEST_SKIP() << "needs threads in a forked child";
#endif
    constexpr int EXIT_CODE = 7;
    for(bool pass_runs : {true, false})
    {
        SCOPED_TRACE(pass_runs ? "pass still runs" : "no pass");
        const std::string mark = config_dir.File(pass_runs ? "mark-running" : "mark-ended").string();
        ForkedChild       child;
        ASSERT_TRUE(child.Start([&](ForkedChild&) {
            Mark().path = mark;
            DetectionManager manager;
            manager.SetSettingsManager(settings.get());
            std::atomic<bool> probing{false};
            manager.RegisterDeviceDetector("Slow lamp", [&] {
                // Bounded: 30 s of a lamp that keeps the pass busy and logging.
                for(int i = 0; i < 30000 && pass_runs; i++)
                {
                    probing = true;
                    LOG_INFO("[Test] still probing the slow lamp");
                    ::usleep(1000);
                }
                return DetectedControllers{};
            }, true);
            manager.BeginDetection();
            if(pass_runs)
            {
                for(int i = 0; i < 10000 && !probing; i++)
                {
                    ::usleep(1000);
                }
                GiveUpOnDetection(&manager);
            }
            else
            {
                manager.WaitForDetection();
            }
            manager.Cleanup();
            const int code = EndProcess(EXIT_CODE, &manager);
            // Returned: main would return the code and the statics would go.
            // The child leaves the mark itself and ends without the exit
            // handlers: those of the parent's threads (the D-Bus connection's,
            // when an earlier test used it) would wait for a thread a forked
            // child does not have.
            Mark().Leave();
            ::_exit(code);
            return false;
        }));
        EXPECT_EQ(child.ExitCode(20000), std::optional<int>(EXIT_CODE));
        EXPECT_EQ(::access(mark.c_str(), F_OK) == 0, !pass_runs);
    }
}

// A stop signal to the window-less server while its start-up pass is in the
// HID step, on a device that takes its time: the program ends with 0 without
// waiting for that device (the given-up pass ends on its own thread).
TEST_F(RunApplicationTest, ServerStoppedDuringTheHIDStepEndsWithoutWaitingForIt)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "needs threads in a forked child";
#endif
    // A port of its own: another program may serve on the default one.
    const std::string address = LoopbackAddress();
    const uint16_t    port    = FreeTcpPort(address);
    ASSERT_GE(port, 1024);
    for(const char* path : {"/dev/hidraw0", "/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw3"})
    {
        FakeHid::VirtualDevice device;
        device.path       = path;
        device.vendor_id  = 0x1B1C;
        device.product_id = 0x1B20;
        FakeHid::AddDevice(device);
    }
    const std::string report = config_dir.File("report").string();    // what the child saw
    ForkedChild       child;
    ASSERT_TRUE(child.Start([&](ForkedChild&) {
        // The newest manager is the one the program's start runs; the
        // fixture's worker thread is not in this child.
        DetectionManager manager;
        manager.SetSettingsManager(settings.get());
        std::atomic<int> runs{0};
        manager.RegisterHIDDeviceDetector("Slow strip", [&](hid_device_info*, const std::string&) {
            if(runs++ == 0)
            {
                ::kill(::getpid(), SIGTERM);
            }
            // Longer than the parent waits: a stop that waits for it fails.
            for(int i = 0; i < 30000; i++)
            {
                ::usleep(1000);
            }
            return DetectedControllers{};
        }, 0x1B1C, -1, -1, -1, -1, true, -1);
        std::string              dir  = config_dir.File("server").string();
        std::filesystem::create_directories(dir);
        std::vector<std::string> args = {"Lumivex", "--server", "--server-host", address, "--server-port",
                                         std::to_string(port), "--config", dir, "--noautoconnect"};
        std::vector<char*>       argv;
        for(std::string& arg : args)
        {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int  code = RunApplication(static_cast<int>(args.size()), argv.data());
        std::FILE* file = std::fopen(report.c_str(), "we");
        if(file != nullptr)
        {
            std::fprintf(file, "code %d, %d run(s)", code, runs.load());
            std::fclose(file);
        }
        // As the program's end does with a pass that still runs.
        LogManager::Get()->FlushToFile();
        ::_exit(code == 0 && runs == 1 ? 0 : 1);
        return false;
    }));
    EXPECT_EQ(child.ExitCode(BACKSTOP_MS), std::optional<int>(0)) << config_dir.ReadFile("report").value_or("no report");
}
