#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pthread.h>
#include <future>
#include <memory>
#include <thread>

#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeRGBController.h"
#include "ThreadStates.h"

using namespace std::chrono_literals;

namespace
{
// A device test must never hang the suite: give up loudly instead.
template <class T>
void ExpectFinishes(std::future<T>& f, const char* what)
{
    if(f.wait_for(10s) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not finish";
        std::fprintf(stderr, "%s did not finish\n", what);
        std::_Exit(1);
    }
}

class UpdateThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = std::make_unique<FakeRGBController>();
        dev->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        dev->AddZone("Strip", 8);
        dev->RegisterUpdateCallback(UpdateEventRecorder::Callback, &events);
    }

    std::unique_ptr<FakeRGBController> dev;
    UpdateEventRecorder                events;
};
}

TEST_F(UpdateThreadTest, ModeHookRunsBeforeLEDHookOnTheUpdateThread)
{
    // With reset-before-update the flags of the blocked pass are free again, so
    // both requests below land in the next pass together.
    dev->flags |= CONTROLLER_FLAG_RESET_BEFORE_UPDATE;
    dev->BlockNext("UpdateLEDs");
    dev->UpdateLEDs();
    ASSERT_TRUE(dev->WaitUntilBlocked());
    dev->UpdateLEDs();
    dev->UpdateMode();
    dev->Release();
    dev->WaitForDeviceUpdates();

    EXPECT_EQ(dev->HookNames(), (std::vector<std::string>{"UpdateLEDs", "UpdateMode", "UpdateLEDs"}));
    for(const FakeRGBController::HookCall& call : dev->Calls())
    {
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(events.Codes(), (std::vector<uint32_t>{0, 0, 1}));
}

TEST_F(UpdateThreadTest, RequestsWhileBusyFoldIntoOnePass)
{
    dev->BlockNext("UpdateMode");
    dev->UpdateMode();
    ASSERT_TRUE(dev->WaitUntilBlocked());
    for(int i = 0; i < 10; i++)
    {
        dev->UpdateLEDs();
    }
    dev->Release();
    dev->WaitForDeviceUpdates();

    EXPECT_EQ(dev->Count("UpdateLEDs"), 1u);
    EXPECT_EQ(events.Count(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS), 10u);
    for(RGBController* d : events.devices)
    {
        EXPECT_EQ(d, dev.get());
    }
}

TEST_F(UpdateThreadTest, RequestDuringHookIsFoldedUnlessResetBeforeUpdate)
{
    struct Case { uint32_t flags; std::size_t led_hooks; };
    for(const Case& c : {Case{0, 1}, Case{CONTROLLER_FLAG_RESET_BEFORE_UPDATE, 2}})
    {
        dev->flags = c.flags;
        dev->ClearCalls();
        dev->BlockNext("UpdateLEDs");
        dev->UpdateLEDs();
        ASSERT_TRUE(dev->WaitUntilBlocked());
        dev->UpdateLEDs();
        dev->Release();
        dev->WaitForDeviceUpdates();
        EXPECT_EQ(dev->Count("UpdateLEDs"), c.led_hooks) << "flags " << c.flags;
    }
}

TEST_F(UpdateThreadTest, DirectRequestsRunOnTheCallerWithTheirCodes)
{
    struct Case
    {
        std::function<void(RGBController&)> request;
        const char*                         hook;
        uint32_t                            arg;
        uint32_t                            code;
    };
    const Case cases[] =
    {
        {[](RGBController& d) { d.UpdateZoneLEDs(3); },  "UpdateZoneLEDs",  3, 0},
        {[](RGBController& d) { d.UpdateSingleLED(5); }, "UpdateSingleLED", 5, 0},
        {[](RGBController& d) { d.UpdateZoneMode(0); },  "UpdateZoneMode",  0, 1},
        {[](RGBController& d) { d.SaveMode(); },         "SaveMode",        0, 2},
    };
    for(const Case& c : cases)
    {
        dev->ClearCalls();
        events.Clear();
        c.request(*dev);
        std::vector<FakeRGBController::HookCall> calls = dev->Calls();
        ASSERT_EQ(calls.size(), 1u) << c.hook;
        EXPECT_EQ(calls[0].hook, c.hook);
        EXPECT_EQ(calls[0].arg, c.arg);
        EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
        EXPECT_EQ(events.Codes(), std::vector<uint32_t>{c.code}) << c.hook;
    }
}

TEST_F(UpdateThreadTest, RequestLEDsUpdateReportsPreviousStateAndSignalsNothing)
{
    dev->BlockNext("UpdateMode");
    dev->UpdateMode();
    ASSERT_TRUE(dev->WaitUntilBlocked());
    events.Clear();
    EXPECT_FALSE(dev->RequestLEDsUpdate());
    EXPECT_TRUE(dev->RequestLEDsUpdate());
    dev->Release();
    dev->WaitForDeviceUpdates();
    EXPECT_EQ(dev->Count("UpdateLEDs"), 1u);
    EXPECT_TRUE(events.Codes().empty());
}

TEST(UpdateCallbacks, PairsAreUniqueAndUnregisterRemovesEveryEntryOfAnArgument)
{
    FakeRGBController   dev;
    UpdateEventRecorder a, b;
    auto other = [](void* arg, uint32_t code, RGBController* c) { UpdateEventRecorder::Callback(arg, code + 100, c); };

    dev.RegisterUpdateCallback(UpdateEventRecorder::Callback, &a);
    dev.RegisterUpdateCallback(UpdateEventRecorder::Callback, &a);
    dev.RegisterUpdateCallback(other, &a);
    dev.RegisterUpdateCallback(UpdateEventRecorder::Callback, &b);
    EXPECT_EQ(dev.update_callbacks.size(), 3u);

    dev.SignalUpdate(4);
    EXPECT_EQ(a.Codes(), (std::vector<uint32_t>{4, 104}));
    EXPECT_EQ(b.Codes(), (std::vector<uint32_t>{4}));

    dev.UnregisterUpdateCallback(&a);
    ASSERT_EQ(dev.update_callback_args.size(), 1u);
    EXPECT_EQ(dev.update_callback_args[0], &b);

    dev.ClearUpdateCallbacks();
    dev.SignalUpdate(4);
    EXPECT_EQ(b.Codes().size(), 1u);
}

TEST_F(UpdateThreadTest, WaitForDeviceUpdatesReturnsAtOnceWhenIdle)
{
    FakeClock clock;
    dev->WaitForDeviceUpdates();
    EXPECT_EQ(clock.ElapsedMs(), 0);
}

TEST_F(UpdateThreadTest, WaitForDeviceUpdatesGivesUpAfterSixtySeconds)
{
    dev->BlockNext("UpdateLEDs");
    dev->UpdateLEDs();
    ASSERT_TRUE(dev->WaitUntilBlocked());
    {
        FakeClock clock;
        dev->WaitForDeviceUpdates();
        EXPECT_GE(clock.ElapsedMs(), 60000);
        EXPECT_LT(clock.ElapsedMs(), 61000);
    }
    dev->Release();
    dev->WaitForDeviceUpdates();
    EXPECT_EQ(dev->Count("UpdateLEDs"), 1u);
}

TEST_F(UpdateThreadTest, IdleThreadBlocksInsteadOfPolling)
{
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->ClearCalls();
    clockid_t cpu_clock;
    ASSERT_EQ(pthread_getcpuclockid(dev->update_thread->native_handle(), &cpu_clock), 0);
    auto thread_cpu_ns = [&]
    {
        timespec ts{};
        clock_gettime(cpu_clock, &ts);
        return ts.tv_sec * 1000000000LL + ts.tv_nsec;
    };
    long long before = thread_cpu_ns();
    std::this_thread::sleep_for(100ms);
    // A 1 ms poll would wake 100 times; a blocked thread costs next to nothing.
    EXPECT_LT(thread_cpu_ns() - before, 2000000LL);
    EXPECT_TRUE(dev->Calls().empty());
}

// Detection builds devices that may never be updated: none costs a thread
// until something asks it for an update.
TEST_F(UpdateThreadTest, TheFirstRequestStartsTheUpdateThread)
{
    EXPECT_EQ(dev->update_thread, nullptr);
    dev->UpdateMode();
    ASSERT_NE(dev->update_thread, nullptr);
    ASSERT_TRUE(dev->WaitForCount("UpdateMode", 1));
    EXPECT_EQ(dev->Calls()[0].thread, dev->update_thread->get_id());
}

// Counts its update hooks in an atomic, so a test sees a pass end at once.
class CountingAdapter : public RGBController
{
public:
    std::atomic<int> served{0};
    ~CountingAdapter() override { Shutdown(); }

protected:
    void DeviceUpdateLEDs() override { served.fetch_add(1); }
    void DeviceUpdateMode() override { served.fetch_add(1); }
};

// Requests land at every point of the thread's way back to sleep: as its hook
// returns, while it checks the flags, and once it sleeps. With reset-before-update
// each one needs a pass of its own, so a lost wake-up leaves its hook unrun.
TEST(UpdateThreadWakeUp, EveryRequestAgainstAnIdleThreadReachesItsHook)
{
    constexpr int REQUESTS = 4000;
    CountingAdapter dev;
    dev.flags |= CONTROLLER_FLAG_RESET_BEFORE_UPDATE;
    for(int i = 0; i < REQUESTS; i++)
    {
        // Step the request through the few microseconds after the last hook.
        std::atomic<int> spin{0};
        while(spin.fetch_add(1, std::memory_order_relaxed) < (i % 400))
        {
        }
        int target = dev.served.load() + 1;
        switch(i % 3)
        {
            case 0:  dev.UpdateLEDs(); break;
            case 1:  dev.RequestLEDsUpdate(); break;
            default: dev.UpdateMode(); break;
        }
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while(dev.served.load() < target && std::chrono::steady_clock::now() < deadline)
        {
        }
        ASSERT_EQ(dev.served.load(), target) << "request " << i << " never reached its hook";
    }
}

// A frame loop defers the wake-ups of many idle threads and hands them on
// together; every request still reaches its hook, pass after pass, whether
// the deferral gathers into its own storage or into one kept by the loop.
TEST(UpdateThreadWakeUp, DeferredWakeUpsReachEveryDevice)
{
    constexpr int DEVICES = 8;
    constexpr int FRAMES  = 300;
    std::vector<std::unique_ptr<CountingAdapter>> devices;
    for(int d = 0; d < DEVICES; d++)
    {
        devices.push_back(std::make_unique<CountingAdapter>());
        devices.back()->flags |= CONTROLLER_FLAG_RESET_BEFORE_UPDATE;
    }
    std::vector<std::shared_ptr<UpdateThreadWake>> kept;
    auto request_all = [&devices] {
        for(auto& dev : devices)
        {
            dev->UpdateLEDs();
        }
    };
    for(int frame = 1; frame <= FRAMES; frame++)
    {
        if(frame % 2 == 0)
        {
            UpdateWakeDeferral wakes(kept);
            request_all();
        }
        else
        {
            UpdateWakeDeferral wakes;
            request_all();
        }
        // Handed on whole: the kept storage holds no wake-up between frames.
        ASSERT_TRUE(kept.empty());
        for(std::size_t d = 0; d < devices.size(); d++)
        {
            auto deadline = std::chrono::steady_clock::now() + 10s;
            while(devices[d]->served.load() < frame && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::yield();
            }
            ASSERT_EQ(devices[d]->served.load(), frame) << "device " << d;
        }
    }

    // Waiting for a device inside a deferral hands its wake-up on first.
    UpdateWakeDeferral wakes;
    devices[0]->UpdateLEDs();
    devices[0]->WaitForDeviceUpdates();
    EXPECT_EQ(devices[0]->served.load(), FRAMES + 1);
}

// A device with nothing to do leaves its thread asleep: no wake-up of its own.
TEST_F(UpdateThreadTest, IdleThreadNeverWakesByItself)
{
    dev->UpdateLEDs();
    ASSERT_TRUE(dev->WaitForCount("UpdateLEDs", 1));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    long tid      = dev->Calls()[0].kernel_tid;
    auto switches = [tid] {
        std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
        std::string   line;
        while(std::getline(status, line))
        {
            if(line.rfind("voluntary_ctxt_switches:", 0) == 0)
            {
                return std::stol(line.substr(line.find(':') + 1));
            }
        }
        return -1L;
    };
    // Let the thread reach its wait, then watch it for longer than any idle poll.
    std::this_thread::sleep_for(50ms);
    long before = switches();
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(switches(), before);
}

TEST_F(UpdateThreadTest, ShutdownWithPendingRequestsDropsThemAfterThePassInProgress)
{
    dev->BlockNext("UpdateLEDs");
    dev->UpdateLEDs();
    ASSERT_TRUE(dev->WaitUntilBlocked());
    dev->UpdateMode();

    // Shutdown keeps the data lock, so the destruction runs on the same thread.
    std::promise<void> shut_down, checked;
    std::future<void>  stopped = std::async(std::launch::async, [&]
    {
        dev->Shutdown();
        shut_down.set_value();
        checked.get_future().wait();
        dev.reset();
    });
    ASSERT_TRUE(WaitUntil([&] { return !dev->update_thread_run.load(); }));
    dev->Release();
    std::future<void> shut_down_future = shut_down.get_future();
    ExpectFinishes(shut_down_future, "shutdown");
    EXPECT_EQ(dev->HookNames(), std::vector<std::string>{"UpdateLEDs"});
    checked.set_value();
    ExpectFinishes(stopped, "destruction");
}

TEST_F(UpdateThreadTest, ShutdownWaitsForARunningCallbackThatReadsTheDevice)
{
    // The callback blocks, then reads the device under its data lock: Shutdown
    // must let it finish rather than hold the lock while waiting for it.
    struct Gate
    {
        std::promise<void>       entered;
        std::promise<void>       go;
        std::shared_future<void> go_future = go.get_future().share();
        std::string              seen;
    } gate;
    dev->ClearUpdateCallbacks();
    dev->RegisterUpdateCallback([](void* arg, uint32_t, RGBController* c)
    {
        Gate* g = static_cast<Gate*>(arg);
        g->entered.set_value();
        g->go_future.wait();
        g->seen = c->GetDisplayName();
    }, &gate);

    FakeRGBController* raw = dev.get();
    std::future<void> signaller = std::async(std::launch::async, [raw] { raw->SetHidden(true); });
    gate.entered.get_future().wait();
    std::future<void> destroyed = std::async(std::launch::async, [&] { dev.reset(); });
    ASSERT_TRUE(WaitUntil([&] { return !raw->update_thread_run.load(); }));
    gate.go.set_value();
    ExpectFinishes(signaller, "callback");
    ExpectFinishes(destroyed, "destruction");
    EXPECT_EQ(gate.seen, "Fake Device");
}

namespace
{
class ForgetfulAdapter : public RGBController
{
public:
    std::atomic<int> led_hooks{0};

protected:
    void DeviceUpdateLEDs() override { led_hooks++; }
};

class ChainedAdapter : public FakeRGBController
{
public:
    ~ChainedAdapter() override { Shutdown(); }
};
}

TEST(Destruction, MissingShutdownStillStopsTheThread)
{
    auto dev = std::make_unique<ForgetfulAdapter>();
    dev->name = "Forgetful";
    // Start the thread and let it go idle: the destruction must stop it.
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::thread::id thread_id = dev->update_thread->get_id();
    EXPECT_NE(thread_id, std::thread::id());
    std::future<void> destroyed = std::async(std::launch::async, [&] { dev.reset(); });
    ExpectFinishes(destroyed, "destruction");
}

TEST(Destruction, ShutdownTwiceInAnAdapterChainDoesNotDeadlock)
{
    auto dev = std::make_unique<ChainedAdapter>();
    dev->UpdateLEDs();
    std::future<void> destroyed = std::async(std::launch::async, [&] { dev.reset(); });
    ExpectFinishes(destroyed, "destruction");
}

TEST(Destruction, ShutdownLeavesTheDataLockHeld)
{
    FakeRGBController dev;
    dev.Shutdown();
    bool got = true;
    std::thread other([&] { got = dev.access_mutex.try_lock_shared(); });
    other.join();
    EXPECT_FALSE(got);
    EXPECT_EQ(dev.update_thread, nullptr);
}

// At exit every device of a long list is shut down: each update thread is
// told to stop before any is waited for, so one slow hook holds up only the
// wait for its own device.
TEST(UpdateThreadShutdown, ShutdownAllStopsEveryThreadBeforeWaitingForOne)
{
    FakeRGBController slow;
    FakeRGBController others[3];
    std::vector<pid_t> other_threads;
    std::vector<RGBController*> list = {&slow};
    for(FakeRGBController* device : {&slow, &others[0], &others[1], &others[2]})
    {
        device->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        device->AddZone("Strip", 1);
    }
    for(FakeRGBController& other : others)
    {
        other.UpdateLEDs();
        ASSERT_TRUE(other.WaitForCount("UpdateLEDs", 1));
        other_threads.push_back(static_cast<pid_t>(other.Calls().back().kernel_tid));
        list.push_back(&other);
    }
    slow.BlockNext("UpdateLEDs");
    slow.UpdateLEDs();
    ASSERT_TRUE(slow.WaitUntilBlocked());

    // The locks stay with this thread, which the devices' destructors run on.
    std::atomic<bool> others_ended{false};
    std::thread       watcher([&] {
        others_ended = WaitUntil([&] {
            for(pid_t tid : other_threads)
            {
                if(ThreadState(tid) != 0)
                {
                    return false;
                }
            }
            return true;
        });
        slow.Release();
    });
    RGBController::ShutdownAll(list);
    watcher.join();
    EXPECT_TRUE(others_ended);
    EXPECT_EQ(slow.Count("UpdateLEDs"), 1u);
}
