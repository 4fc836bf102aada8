#include "Backstop.h"
#include "DetectionFixture.h"

#include "DetectionManagerWaits.h"

#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSysfs.h"
#include "serial/serial_port.h"
#include "LogRecorder.h"
#include "SimulatedSMBus.h"
#include "SPDWrapper.h"
#include "SimulatedSpd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace
{
SimulatedSMBus* NewBus(int vendor, int device, int sub_vendor = 0x1462, int sub_device = 0x7C56)
{
    SimulatedSMBus* bus       = new SimulatedSMBus();
    bus->pci_vendor           = vendor;
    bus->pci_device           = device;
    bus->pci_subsystem_vendor = sub_vendor;
    bus->pci_subsystem_device = sub_device;
    return bus;
}

void NoCallback(void*, unsigned int) {}

// Holds whatever calls Enter() until the test lets go (30 s at most, so a
// failing test still ends).
class Hold
{
public:
    void Enter()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    }

private:
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    entered  = false;
    bool                    released = false;
};

// Lets the held detector go and waits (bounded) for its pass to end.
void EndHeldPass(Hold& hold, DetectionManager& dm)
{
    hold.Release();
    WaitUntil([&] { return !dm.detection_running; });
}

size_t BusCount(DetectionManager& dm)
{
    size_t count = 0;
    dm.VisitI2CBuses([&](i2c_smbus_interface*) { count++; });
    return count;
}
}

using DetectionManagerTest = DetectionFixture;

/*---------------------------------------------------------*\
| Registration                                              |
\*---------------------------------------------------------*/
TEST_F(DetectionManagerTest, HIDRecordsGoToWildcardListOnlyWhenVidAndPidAreBothAny)
{
    struct Case
    {
        int  vid;
        int  pid;
        bool wildcard;
    };
    const Case cases[] = {{0x046D, -1, false}, {-1, 0xC52B, false}, {0x046D, 0xC52B, false}, {-1, -1, true}};
    for(const Case& c : cases)
    {
        DetectionManager fresh;
        fresh.RegisterHIDDeviceDetector("d", nullptr, c.vid, c.pid, -1, -1, -1, true, -1);
        fresh.RegisterHIDWrappedDeviceDetector("w", nullptr, c.vid, c.pid, -1, -1, -1, true, -1);
        EXPECT_EQ(fresh.hid_wildcard_device_detectors.size(), c.wildcard ? 1u : 0u) << c.vid << " " << c.pid;
        EXPECT_EQ(fresh.hid_device_detectors.size(), c.wildcard ? 0u : 1u);
        EXPECT_EQ(fresh.hid_wrapped_wildcard_device_detectors.size(), c.wildcard ? 1u : 0u);
        EXPECT_EQ(fresh.hid_wrapped_device_detectors.size(), c.wildcard ? 0u : 1u);
    }
}

TEST_F(DetectionManagerTest, HIDRegistrationTakesEnabledFlagBeforeBusType)
{
    dm->RegisterHIDDeviceDetector("d", nullptr, 1, 2, 3, 4, 5, false, 2);
    const HIDDetectorRecord& r = dm->hid_device_detectors.at(0);
    EXPECT_EQ(r.interface, 3);
    EXPECT_EQ(r.usage_page, 4);
    EXPECT_EQ(r.usage, 5);
    EXPECT_FALSE(r.default_enabled);
    EXPECT_EQ(r.bus_type, 2);
}

TEST_F(DetectionManagerTest, CallbackPairIsRegisteredOnce)
{
    int a = 0, b = 0;
    DetectionManager fresh;
    fresh.RegisterDetectionCallback(&NoCallback, &a);
    fresh.RegisterDetectionCallback(&NoCallback, &a);
    EXPECT_EQ(fresh.detection_callbacks.size(), 1u);
    fresh.RegisterDetectionCallback(&NoCallback, &b);
    EXPECT_EQ(fresh.detection_callbacks.size(), 2u);
}

TEST_F(DetectionManagerTest, TestManagerIsTheInstanceWhileItLives)
{
    EXPECT_EQ(DetectionManager::Get(), dm.get());
    {
        DetectionManager inner;
        EXPECT_EQ(DetectionManager::Get(), &inner);
        EXPECT_EQ(inner.GetDetectionPercent(), 100);
        EXPECT_EQ(inner.GetDetectionString(), "");
    }
    EXPECT_EQ(DetectionManager::Get(), dm.get());
}

TEST_F(DetectionManagerTest, RegisteredControllerIsLocalAndKeepsItsPath)
{
    std::vector<std::string> applied;
    dm->SetProfileHooks({[&](RGBController* c) { applied.push_back("configuration " + c->name); },
                         [&](RGBController* c) { applied.push_back("profile " + c->name); }});

    CountedController* a = new CountedController("a");
    a->flags             = CONTROLLER_FLAG_REMOTE | CONTROLLER_FLAG_HIDDEN;
    a->device_path       = "/dev/hidraw3";
    dm->RegisterRGBController(a, "");
    CountedController* b = new CountedController("b");
    dm->RegisterRGBController(b, "/dev/hidraw4");

    EXPECT_EQ(a->flags, CONTROLLER_FLAG_LOCAL | CONTROLLER_FLAG_HIDDEN);
    EXPECT_EQ(a->device_path, "/dev/hidraw3");
    EXPECT_EQ(b->device_path, "/dev/hidraw4");
    EXPECT_EQ(applied, (std::vector<std::string>{"configuration a", "profile a", "configuration b", "profile b"}));
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_RGBCONTROLLER_REGISTERED), 2u);
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DetectionManagerTest, RegisteringLogsALongNameCut)
{
    LogRecorder log;
    dm->RegisterRGBController(new CountedController(std::string(1 << 20, 'n')), "");
    EXPECT_EQ(log.Texts(LL_INFO, "Registering RGB controller"),
              (std::vector<std::string>{"[DetectionManager] Registering RGB controller " + std::string(200, 'n')
                                        + "... (1048576 characters)"}));
}

TEST_F(DetectionManagerTest, UnregisterAllDeletesDevicesAndBuses)
{
    std::atomic<int> deleted{0};
    dm->RegisterRGBController(new CountedController("a", &deleted), "");
    dm->RegisterRGBController(new CountedController("b", &deleted), "");
    dm->RegisterI2CBus(NewBus(0x8086, 0xA323));
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_I2C_BUS_REGISTERED), 1u);

    int hooks = 0;
    dm->RegisterPreDetectionHook([&] { hooks++; });
    dm->Cleanup();
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(dm->GetI2CBuses().empty());
    EXPECT_TRUE(ControllerNames().empty());
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_RGBCONTROLLERS_CLEARED), 1u);
}

/*---------------------------------------------------------*\
| The pass                                                  |
\*---------------------------------------------------------*/
// The phases run in one order, HID found by hot-plug or in safe mode, each
// opening with its banner.
TEST_F(DetectionManagerTest, PassRunsPhasesInOrderAndEndsWithCompleteAt100)
{
    FakeSysfs sysfs;
    sysfs.AddUsbTty("ttyUSB0", 0x1A86, 0x7523);
    std::vector<std::string> order;
    dm->RegisterI2CBusDetector([&] {
        order.push_back("bus");
        SimulatedSMBus* bus = NewBus(0x8086, 0xA323, 0x1043, 0x8694);
        Ddr4SpdSet(*bus).AddModule(0x50, Ddr4SpdImage(0x04, 0xCD, "F4-3200C16"));
        DetectionManager::Get()->RegisterI2CBus(bus);
        return true;
    });
    dm->RegisterI2CDeviceDetector("Bus-wide", [&](std::vector<i2c_smbus_interface*>& buses) {
        order.push_back("i2c " + std::to_string(buses.size()));
        return DetectedControllers();
    }, true);
    dm->RegisterI2CDIMMDeviceDetector("Memory", [&](i2c_smbus_interface*, std::vector<SPDWrapper*>& slots,
                                                    const std::string&) {
        order.push_back("dimm " + std::to_string(slots.size()));
        return DetectedControllers();
    }, 0x044C, 12, true);
    dm->RegisterI2CPCIDeviceDetector("Card", [&](i2c_smbus_interface*, uint8_t address, const std::string&) {
        order.push_back("pci " + std::to_string(address));
        return DetectedControllers();
    }, 0x8086, 0xA323, 0x1043, 0x8694, 0x2A, true);
    FakeHid::AddDevice({"/dev/hidraw0", 0x1234, 0x5678});
    dm->RegisterHIDDeviceDetector("Keyboard", [&](hid_device_info*, const std::string&) {
        order.push_back("hid");
        return DetectedControllers();
    }, 0x1234, 0x5678, -1, -1, -1, true, -1);
    dm->RegisterSerialDeviceDetector("Strip", [&](SerialDeviceInfo* port, const std::string&) {
        order.push_back("serial " + port->port_name);
        return DetectedControllers();
    }, 0x1A86, 0x7523, true);
    dm->RegisterDeviceDetector("Lamp", [&] {
        order.push_back("plain");
        return One("Lamp");
    }, true);

    const std::vector<std::string> phases = {"bus", "i2c 1", "dimm 1", "pci 42", "hid", "serial /dev/ttyUSB0", "plain"};
    const std::vector<std::string> before_hid = {
        "|               Start device detection               |",
        "|             Detecting I2C interfaces               |",
        "|               Detecting I2C devices                |",
        "|            Detecting I2C DRAM modules              |",
        "|               Detecting I2C PCI devices            |",
    };
    const std::vector<std::string> after_hid = {
        "|           Detecting USB Serial devices             |",
        "|              Detecting other devices               |",
        "|                Detection completed                 |",
    };
    for(bool safe_mode : {false, true})
    {
        SCOPED_TRACE(safe_mode ? "safe mode" : "hot-plug");
        SetDetectorSettings({{"hid_safe_mode", safe_mode}});
        order.clear();
        codes.Clear();
        LogRecorder log;

        RunPass();

        EXPECT_EQ(order, phases);
        std::vector<std::string> banners = before_hid;
        if(safe_mode)
        {
            banners.push_back("|               Detecting HID devices                |");
            banners.push_back("|                  with safe mode                    |");
        }
        banners.insert(banners.end(), after_hid.begin(), after_hid.end());
        EXPECT_EQ(log.Texts(LL_INFO, "|"), banners);
        EXPECT_EQ(dm->GetDetectionPercent(), 100);
        std::vector<unsigned int> seen = codes.Codes();
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen.front(), DETECTION_UPDATE_DETECTION_STARTED);
        EXPECT_EQ(seen[seen.size() - 2], DETECTION_UPDATE_DETECTION_PROGRESS);
        EXPECT_EQ(seen.back(), DETECTION_UPDATE_DETECTION_COMPLETE);
        EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Lamp"}));
    }
}

TEST_F(DetectionManagerTest, ProgressAfterFirstPCIDetectorCountsEveryShare)
{
    dm->RegisterI2CBusDetector([] {
        DetectionManager::Get()->RegisterI2CBus(NewBus(0x10DE, 0x2684, 0x1462, 0x5103));
        return true;
    });
    auto none_bus = [](std::vector<i2c_smbus_interface*>&) { return DetectedControllers(); };
    for(int i = 0; i < 4; i++) dm->RegisterI2CDeviceDetector("I2C " + std::to_string(i), none_bus, true);
    for(int i = 0; i < 2; i++)
        dm->RegisterI2CDIMMDeviceDetector("DIMM " + std::to_string(i), nullptr, 0x1234, 12, true);
    std::vector<int> seen_percent;
    for(int i = 0; i < 10; i++)
    {
        dm->RegisterI2CPCIDeviceDetector("PCI " + std::to_string(i), [&](i2c_smbus_interface*, uint8_t,
                                                                         const std::string&) {
            seen_percent.push_back(DetectionManager::Get()->GetDetectionPercent());
            return DetectedControllers();
        }, 0x10DE, 0x2684, 0x1462, 0x5103, 0x49, true);
    }
    for(int i = 0; i < 100; i++) dm->RegisterHIDDeviceDetector("HID " + std::to_string(i), nullptr, 0x1000 + i, -1, -1, -1, -1, true, -1);
    for(int i = 0; i < 3; i++) dm->RegisterSerialDeviceDetector("Serial " + std::to_string(i), nullptr, 1, 1, true);
    for(int i = 0; i < 11; i++) dm->RegisterDeviceDetector("Plain " + std::to_string(i), [] { return DetectedControllers(); }, true);
    SetDetectorSettings({{"hid_safe_mode", true}});

    RunPass();

    EXPECT_EQ(dm->detection_progress_total, 130u);
    ASSERT_EQ(seen_percent.size(), 10u);
    EXPECT_EQ(seen_percent[1], 4);   // trunc(6 x 100 / 130)
    EXPECT_EQ(dm->GetDetectionPercent(), 100);
}

TEST_F(DetectionManagerTest, SwitchesDecideWhichDetectorsRun)
{
    std::vector<std::string> ran;
    for(const char* name : {"On", "Off", "Missing", "Not a boolean", "After"})
    {
        dm->RegisterDeviceDetector(name, [&ran, name] {
            ran.push_back(name);
            return DetectedControllers();
        }, true);
    }
    SetDetectorSettings({{"detectors", {{"On", true}, {"Off", false}, {"Not a boolean", "yes"}, {"After", true}}}});

    RunPass();

    // The bad switch ends only its own detector.
    EXPECT_EQ(ran, (std::vector<std::string>{"On", "Missing", "After"}));
    EXPECT_EQ(dm->GetDetectionPercent(), 100);
    EXPECT_EQ(DetectorSettings()["detectors"]["Missing"], true);
}

TEST_F(DetectionManagerTest, PlainDetectorRegisteredDuringTheWalkRunsInThatPass)
{
    std::vector<std::string> ran;
    std::vector<bool>        added;
    dm->RegisterDeviceDetector("First", [&] {
        ran.push_back("First");
        for(int i = 0; i < 2; i++)
        {
            added.push_back(DetectionManager::Get()->RegisterDeviceDetectorOnce("Late", [&] {
                ran.push_back("Late");
                return DetectedControllers();
            }, true));
        }
        return DetectedControllers();
    }, true);

    RunPass();
    RunPass();

    // Taken once, run in the pass that took it and in every later one.
    EXPECT_EQ(ran, (std::vector<std::string>{"First", "Late", "First", "Late"}));
    EXPECT_EQ(added, (std::vector<bool>{true, false, false, false}));
}

TEST_F(DetectionManagerTest, FailingDetectorDoesNotEndThePass)
{
    struct Case
    {
        const char*                 what;
        std::function<void()>       fail;
    };
    const Case cases[] = {
        {"standard exception", [] { throw std::runtime_error("device went away"); }},
        {"other exception", [] { throw 42; }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DetectionManager fresh;
        std::vector<std::string> ran;
        fresh.RegisterI2CBusDetector([&] { c.fail(); return true; });
        fresh.RegisterDeviceDetector("Broken", [&]() -> DetectedControllers { c.fail(); return {}; }, true);
        fresh.RegisterDeviceDetector("Next", [&] { ran.push_back("Next"); return One("Next"); }, true);
        fresh.RegisterPreDetectionHook([&] { c.fail(); });

        fresh.BeginDetection();
        fresh.WaitForDetection();
        EXPECT_EQ(ran, (std::vector<std::string>{"Next"}));
        EXPECT_EQ(fresh.GetDetectionPercent(), 100);
        EXPECT_FALSE(fresh.detection_running);

        // Lock and flag were released: a second rescan runs again.
        fresh.BeginDetection();
        fresh.WaitForDetection();
        EXPECT_EQ(ran.size(), 2u);
    }
}

TEST_F(DetectionManagerTest, InitialDelayOnlyBeforeTheFirstPassAndNeverNegative)
{
    struct Case
    {
        json              delay;
        long long         expected_ms;
    };
    const Case cases[] = {{3000, 3000}, {-5, 0}, {2.9e3, 2900}, {"3000", 0}, {-1e12, 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.delay.dump());
        FakeClock clock;
        DetectionManager fresh;
        fresh.SetSettingsManager(settings.get());
        SetDetectorSettings({{"initial_detection_delay_ms", c.delay}});
        std::vector<std::string> texts;
        DetectionCodeRecorder    recorder;
        recorder.on_code = [&](unsigned int) { texts.push_back(fresh.GetDetectionString()); };
        fresh.RegisterDetectionCallback(&DetectionCodeRecorder::Callback, &recorder);

        for(int pass = 0; pass < 2; pass++)
        {
            fresh.BeginDetection();
            fresh.WaitForDetection();
        }
        long long waited = 0;
        for(Clock::duration d : clock.Sleeps())
        {
            long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
            waited += ms > 10 ? ms : 0;   // the wait for the pass polls in 10 ms steps
        }
        EXPECT_EQ(waited, c.expected_ms);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Waiting for detection delay"), c.expected_ms ? 1 : 0);
    }
}

TEST_F(DetectionManagerTest, RescanWhileAPassRunsDoesNothing)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> runs{0}, hooks{0};
    dm->RegisterPreDetectionHook([&] { hooks++; });
    dm->RegisterDeviceDetector("Slow", [&] {
        runs++;
        released.wait_for(std::chrono::seconds(10));
        return DetectedControllers();
    }, true);

    // Two callers at once: only one gets a pass.
    std::thread first([&] { dm->BeginDetection(); });
    std::thread second([&] { dm->BeginDetection(); });
    first.join();
    second.join();
    dm->BeginDetection();
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_DETECTION_STARTED), 1u);
    EXPECT_EQ(hooks, 1);

    release.set_value();
    dm->WaitForDetection();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_DETECTION_COMPLETE), 1u);
}

namespace
{
// A detector that counts its runs, and `asks` rescans asked for as the first
// pass signals detection complete (by a callback of that code).
void RescanAsTheFirstPassEnds(DetectionManager& dm, DetectionCodeRecorder& codes, std::atomic<int>& runs, int asks)
{
    dm.RegisterDeviceDetector("Counted", [&runs] {
        runs++;
        return DetectedControllers();
    }, true);
    auto asked    = std::make_shared<std::atomic<bool>>(false);
    codes.on_code = [&dm, asked, asks](unsigned int code) {
        if(code == DETECTION_UPDATE_DETECTION_COMPLETE && !asked->exchange(true))
        {
            for(int i = 0; i < asks; i++)
            {
                dm.BeginDetection();
            }
        }
    };
}
}

// A rescan asked for once the pass has signalled detection complete is not
// dropped: a second pass follows the first.
TEST_F(DetectionManagerTest, RescanAskedForAsDetectionEndsRunsAfterThePass)
{
    std::atomic<int> runs{0};
    // Asked twice: still one pass.
    RescanAsTheFirstPassEnds(*dm, codes, runs, 2);
    LogRecorder log;
    dm->BeginDetection();
    ASSERT_TRUE(codes.WaitFor(DETECTION_UPDATE_DETECTION_COMPLETE, 2));
    dm->WaitForDetection();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_DETECTION_STARTED), 2u);
    EXPECT_EQ(log.Count(LL_INFO, "Rescan asked for as detection ends: it starts when this pass is over"), 1u);
}

// A rescan queued as a pass ends is served by the next pass that starts,
// whoever starts it: it does not bring a pass of its own after that one.
TEST_F(DetectionManagerTest, RescanQueuedAsAPassEndsMergesWithTheNextPass)
{
    std::atomic<int> runs{0};
    RescanAsTheFirstPassEnds(*dm, codes, runs, 1);
    // On the worker, one pass after the other, before the worker looks for
    // a queued rescan: the second pass starts while the first one's is queued.
    std::promise<void> both_ran;
    dm->ScheduleCoroutine([&] {
        dm->BeginDetection();
        dm->BeginDetection();
        both_ran.set_value();
    });
    ASSERT_EQ(both_ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The worker takes the next job once it has run whatever it queued itself.
    std::promise<void> idle;
    dm->ScheduleCoroutine([&] { idle.set_value(); });
    ASSERT_EQ(idle.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_DETECTION_STARTED), 2u);
}

TEST_F(DetectionManagerTest, WaitThatGivesUpOnAStuckPassReturnsAndItsDeviceArrivesLater)
{
    SetDetectionWaitLimitMs(dm.get(), 200);
    Hold hold;
    dm->RegisterDeviceDetector("Stuck lamp", [&] { hold.Enter(); return One("Late lamp"); }, true);
    LogRecorder       log;
    std::future<void> waits;
    LetGo             let_go{[&] { EndHeldPass(hold, *dm); }};
    dm->BeginDetection();
    ASSERT_TRUE(hold.WaitEntered());

    // What a listing, the server and the exit do: wait, give up, go on; a
    // second wait for the same pass does not wait again.
    waits = std::async(std::launch::async, [&] {
        dm->WaitForDetection();
        dm->WaitForDetection();
    });
    ASSERT_EQ(waits.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(log.Count(LL_WARNING, "Gave up waiting for detection after"), 1u);
    EXPECT_TRUE(ControllerNames().empty());

    hold.Release();
    ASSERT_TRUE(codes.WaitFor(DETECTION_UPDATE_DETECTION_COMPLETE, 1));
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Late lamp"});
}

TEST_F(DetectionManagerTest, CleanupThatGivesUpDropsWhatTheStuckPassStillFinds)
{
    SetDetectionWaitLimitMs(dm.get(), 200);
    std::atomic<int>  deleted{0};
    std::atomic<int>  after_runs{0};
    std::atomic<bool> stuck{true};
    Hold              hold;
    dm->RegisterI2CBusDetector([&] {
        dm->RegisterI2CBus(NewBus(0x8086, 0xA323));
        return true;
    });
    dm->RegisterDeviceDetector("First", [&] { return DetectedControllers{new CountedController("First", &deleted)}; },
                               true);
    dm->RegisterDeviceDetector("Stuck", [&] {
        if(stuck)
        {
            hold.Enter();
        }
        return DetectedControllers{new CountedController("Late", &deleted)};
    }, true);
    dm->RegisterDeviceDetector("After", [&] {
        after_runs++;
        return One("After");
    }, true);
    std::future<void> cleanup;
    LetGo             let_go{[&] { EndHeldPass(hold, *dm); }};
    dm->BeginDetection();
    ASSERT_TRUE(hold.WaitEntered());

    cleanup = std::async(std::launch::async, [&] { dm->Cleanup(); });
    ASSERT_EQ(cleanup.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(ControllerNames().empty());
    EXPECT_EQ(deleted, 1);
    // The stuck pass may still use its bus: it stays until the pass ends.
    EXPECT_EQ(BusCount(*dm), 1u);

    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !dm->detection_running; }));
    EXPECT_EQ(deleted, 2) << "the late device is dropped, not registered";
    EXPECT_EQ(after_runs, 0);
    EXPECT_EQ(BusCount(*dm), 0u);
    EXPECT_TRUE(ControllerNames().empty());

    // Nothing of it is left over: the next rescan runs whole.
    stuck = false;
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"First", "Late", "After"}));
    EXPECT_EQ(BusCount(*dm), 1u);
    // They count into this frame: they go before it does.
    dm->UnregisterAll();
    EXPECT_EQ(deleted, 4);
}

// A stop or an exit does not wait out the detection wait (60 s here): the
// running pass is given up at once, and what it is still building learns so.
TEST_F(DetectionManagerTest, CleanupGivesUpARunningPassAtOnce)
{
    std::atomic<int>  after_runs{0};
    std::atomic<bool> stop_seen{false};
    Hold              hold;
    dm->RegisterDeviceDetector("Slow lamps", [&] {
        hold.Enter();
        stop_seen = DetectionStopRequested(dm.get());
        return One("Late lamp");
    }, true);
    dm->RegisterDeviceDetector("After", [&] {
        after_runs++;
        return One("After");
    }, true);
    std::future<void> cleanup;
    LetGo             let_go{[&] { EndHeldPass(hold, *dm); }};
    dm->BeginDetection();
    ASSERT_TRUE(hold.WaitEntered());

    cleanup = std::async(std::launch::async, [&] { dm->Cleanup(); });
    ASSERT_EQ(cleanup.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !dm->detection_running; }));
    EXPECT_TRUE(stop_seen);
    EXPECT_EQ(after_runs, 0) << "the given-up pass ran its next detector";
    EXPECT_TRUE(ControllerNames().empty());

    // The next pass runs whole.
    RunPass();
    EXPECT_FALSE(DetectionStopRequested(dm.get()));
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Late lamp", "After"}));
}

// At the window's exit the pass is given up on at once: the clean-up does not
// wait out the full limit (60 s here), and the late device is dropped.
TEST_F(DetectionManagerTest, CleanupAfterGivingUpOnThePassDoesNotWaitForIt)
{
    std::atomic<int> deleted{0};
    Hold             hold;
    dm->RegisterDeviceDetector("Slow lamp", [&] {
        hold.Enter();
        return DetectedControllers{new CountedController("Late lamp", &deleted)};
    }, true);
    LogRecorder       log;
    std::future<void> cleanup;
    LetGo             let_go{[&] { EndHeldPass(hold, *dm); }};
    GiveUpOnDetection(dm.get());
    EXPECT_EQ(log.Count(LL_WARNING, "Gave up waiting for detection"), 0u) << "no pass runs yet";
    dm->BeginDetection();
    ASSERT_TRUE(hold.WaitEntered());

    GiveUpOnDetection(dm.get());
    GiveUpOnDetection(dm.get());
    cleanup = std::async(std::launch::async, [&] { dm->Cleanup(); });
    ASSERT_EQ(cleanup.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(log.Count(LL_WARNING, "Gave up waiting for detection"), 1u);
    EXPECT_TRUE(dm->detection_running);

    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !dm->detection_running; }));
    EXPECT_EQ(deleted, 1) << "the late device is dropped, not registered";
    EXPECT_TRUE(ControllerNames().empty());
}

TEST_F(DetectionManagerTest, CleanupDuringARescanThatIsStartingDoesNotWaitForItsPass)
{
    std::atomic<int> hook_calls{0};
    std::atomic<int> slow_runs{0};
    Hold             hook_hold;
    Hold             pass_hold;
    dm->RegisterPreDetectionHook([&] {
        if(hook_calls++ == 0)
        {
            hook_hold.Enter();
        }
    });
    dm->RegisterDeviceDetector("Slow", [&] {
        if(slow_runs++ == 0)
        {
            pass_hold.Enter();
        }
        return DetectedControllers();
    }, true);
    std::future<void> rescan;
    std::future<void> cleanup;
    LetGo             let_go{[&] {
        hook_hold.Release();
        pass_hold.Release();
        WaitUntil([&] { return !dm->detection_running; });
    }};

    rescan = std::async(std::launch::async, [&] { dm->BeginDetection(); });
    ASSERT_TRUE(hook_hold.WaitEntered());
    cleanup = std::async(std::launch::async, [&] { dm->Cleanup(); });
    // The clean-up has run its hooks and waits; then the rescan goes on.
    ASSERT_TRUE(WaitUntil([&] { return hook_calls == 2; }));
    hook_hold.Release();

    ASSERT_EQ(cleanup.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_EQ(rescan.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(slow_runs, 0) << "no pass starts while the manager is cleaned up";
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_DETECTION_COMPLETE), 0u);
    EXPECT_FALSE(dm->detection_running);

    // After the clean-up a rescan runs again.
    pass_hold.Release();
    RunPass();
    EXPECT_EQ(slow_runs, 1);
}

TEST_F(DetectionManagerTest, WaitWithoutPassReturnsAtOnceAndHIDStartsOnce)
{
    auto start = std::chrono::steady_clock::now();
    dm->WaitForDetection();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    RunPass();
    RunPass();
    EXPECT_EQ(FakeHid::InitCalls(), 1);
}

TEST_F(DetectionManagerTest, DetectorSettingsLoseStaleEntriesAndAreSavedOnlyOnChange)
{
    dm->RegisterDeviceDetector("Lamp", [] { return DetectedControllers(); }, true);
    dm->RegisterHIDDeviceDetector("Mouse", nullptr, 1, 2, -1, -1, -1, true, -1);
    SetDetectorSettings({{"detectors", {{"Lamp", false}, {"Gone", true}}}});

    RunPass();
    EXPECT_EQ(DetectorSettings()["detectors"], json({{"Lamp", false}, {"Mouse", true}}));
    ASSERT_TRUE(config_dir.Exists("Lumivex.json"));

    std::filesystem::remove(config_dir.File("Lumivex.json"));
    RunPass();
    EXPECT_FALSE(config_dir.Exists("Lumivex.json"));
}

TEST_F(DetectionManagerTest, DetectorSwitchesThatAreNotAnObjectAreReplaced)
{
    dm->RegisterDeviceDetector("Lamp", [] { return One("Lamp"); }, true);
    SetDetectorSettings({{"detectors", json::array({1, 2})}});
    RunPass();
    EXPECT_EQ(DetectorSettings()["detectors"], json({{"Lamp", true}}));
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Lamp"}));
}

TEST_F(DetectionManagerTest, DynamicDetectorsRunOnceBeforeTheFirstPass)
{
    int runs = 0;
    dm->RegisterDynamicDetector("Configured", [&] {
        runs++;
        DetectionManager::Get()->RegisterDeviceDetector("From settings", [] { return One("Configured"); }, true);
    });
    RunPass();
    RunPass();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Configured"}));
}

/*---------------------------------------------------------*\
| Memory modules and PCI buses                              |
\*---------------------------------------------------------*/
TEST_F(DetectionManagerTest, MemorySlotsAreReadOnlyOnChipsetBusesWithAnEnabledDetector)
{
    struct Case
    {
        const char* what;
        int         vendor;
        int         device;
        bool        enabled;
        int         dimm_type;
        bool        probed;
        bool        called;
    };
    const Case cases[] = {
        {"AMD chipset", 0x1022, 0x790B, true, 12, true, true},
        {"other AMD device", 0x1022, 0x790C, true, 12, false, false},
        {"Intel chipset", 0x8086, 0x7A23, true, 12, true, true},
        {"detector off", 0x8086, 0x7A23, false, 12, false, false},
        {"other memory type", 0x8086, 0x7A23, true, 18, true, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DetectionManager fresh;
        fresh.SetSettingsManager(settings.get());
        SetDetectorSettings({{"detectors", {{"Memory", c.enabled}}}});
        SimulatedSMBus* bus = NewBus(c.vendor, c.device);
        Ddr4SpdSet spd(*bus);
        spd.AddModule(0x51, Ddr4SpdImage(0x04, 0xCD, "A"));
        spd.AddModule(0x53, Ddr4SpdImage(0x01, 0x02, "B"));
        fresh.RegisterI2CBusDetector([&] { DetectionManager::Get()->RegisterI2CBus(bus); return true; });
        std::vector<int> slot_addresses;
        fresh.RegisterI2CDIMMDeviceDetector("Memory", [&](i2c_smbus_interface*, std::vector<SPDWrapper*>& slots,
                                                          const std::string&) {
            for(SPDWrapper* s : slots) slot_addresses.push_back(s->GetAddress());
            return DetectedControllers();
        }, 0x044C, static_cast<uint8_t>(c.dimm_type), true);

        fresh.BeginDetection();
        fresh.WaitForDetection();
        EXPECT_EQ(!bus->Log().empty(), c.probed);
        EXPECT_EQ(slot_addresses, c.called ? std::vector<int>{0x51} : std::vector<int>{});
    }
}

TEST_F(DetectionManagerTest, PCIDetectorNeedsAllFourIdsOfTheBus)
{
    dm->RegisterI2CBusDetector([] {
        DetectionManager::Get()->RegisterI2CBus(NewBus(0x10DE, 0x2684, 0x1462, 0x5103));
        DetectionManager::Get()->RegisterI2CBus(NewBus(0x10DE, 0x2684, 0x1462, 0x5104));
        DetectionManager::Get()->RegisterI2CBus(NewBus(-1, -1, -1, -1));
        return true;
    });
    std::vector<i2c_smbus_interface*> called;
    auto record = [&](i2c_smbus_interface* bus, uint8_t, const std::string&) {
        called.push_back(bus);
        return DetectedControllers();
    };
    dm->RegisterI2CPCIDeviceDetector("Card", record, 0x10DE, 0x2684, 0x1462, 0x5103, 0x49, true);
    dm->RegisterI2CPCIDeviceDetector("Any", record, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x49, true);
    RunPass();
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0], dm->GetI2CBuses()[0]);
}

TEST_F(DetectionManagerTest, FailedBusDetectorStillRunsThePass)
{
    dm->RegisterI2CBusDetector([] { return false; });
    dm->RegisterDeviceDetector("Lamp", [] { return One("Lamp"); }, true);
    RunPass();
    EXPECT_TRUE(dm->i2c_interface_failed);
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Lamp"}));
}
