#include "RunApplication.h"

#include "DetectionFixture.h"
#include "DetectionManagerWaits.h"
#include "ForkedChild.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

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
