/*
 * Runs detection passes against a fake hidapi and checks which HID detectors run, in what order,
 * and when the devices they build are freed. A test registers detectors with a manager, adds fake
 * devices and runs a pass; outside safe mode, later PlugIn and Unplug calls then reach the manager
 * through its hot-plug callbacks. Those calls are handled asynchronously, so tests call
 * WaitForHotplug before checking the outcome. The shared counter of freed devices tells a device
 * that was only delisted from one that was deleted. Blocking detectors and callbacks hold a pass
 * or a removal at a known point.
 */
#include "Backstop.h"
#include "DetectionFixture.h"

#include "FakeHidapi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace
{
// One detector to register. For vid, pid and usage_page, -1 accepts any value. The defaulted
// members come last so that a row can stop early.
struct Rec
{
    const char* name;
    int         vid;
    int         pid;
    int         usage_page = -1;
    // Number of devices the detector builds; 0 means it ran but found nothing, so the next
    // candidate gets its turn.
    int         returns    = 1;
    json        switch_value;   // null: no entry, the detector counts as enabled
    bool        throws = false;
};

// One row of the matching table. Records are registered in vector order, and expected_calls lists
// each detector that was entered, including those that then found nothing or threw.
struct MatchCase
{
    const char*                       what;
    std::vector<Rec>                  records;
    std::vector<FakeHid::VirtualDevice> devices;
    bool                              safe_mode;
    std::vector<std::string>          expected_calls;
};

// The default usage page 0xFF00 differs from the 0x0001 that the first matching case asks for,
// which is what makes that case a mismatch.
FakeHid::VirtualDevice Device(const char* path, uint16_t vid, uint16_t pid, uint16_t usage_page = 0xFF00)
{
    FakeHid::VirtualDevice d;
    d.path       = path;
    d.vendor_id  = vid;
    d.product_id = pid;
    d.usage_page = usage_page;
    return d;
}
}

class DetectionHIDTest : public DetectionFixture
{
protected:
    // A detector that builds one device object and keeps its pointer.
    void RegisterBuilder(const char* name, int vid, int pid, int count = 1)
    {
        // count is captured by value because the detector runs after this function has returned.
        // The index in the name tells apart objects built for one device, as in "Plain 0".
        dm->RegisterHIDDeviceDetector(name, [this, count](hid_device_info* info, const std::string& det) {
            DetectedControllers found;
            for(int i = 0; i < count; i++)
            {
                found.push_back(new CountedController(det + " " + std::to_string(i), &deleted));
            }
            // After vid and pid come interface, usage page and usage, all open here, then the
            // enabled flag, and the bus type last.
            return found;
        }, vid, pid, -1, -1, -1, true, -1);
    }

    // Atomic because devices may be freed on another thread, by a pass, by hot-plug handling or by
    // Cleanup, while the test reads the count.
    std::atomic<int> deleted{0};
};

TEST_F(DetectionHIDTest, MatchingFollowsRegistrationOrderAndVendorClaims)
{
    // In the first row A matches vendor and product but not the usage page: it does not run, yet W
    // is not tried either. In the second row A is switched off, which leaves the device unclaimed,
    // so W runs.
    const MatchCase cases[] = {
        {"usage page mismatch still claims the device",
         {{"A", 0x1234, 0x5678, 0x0001}, {"W", -1, -1}}, {Device("/p0", 0x1234, 0x5678)}, false, {}},
        {"ordinary switched off lets wildcards try",
         {{"A", 0x1234, 0x5678, -1, 1, false}, {"W", -1, -1}}, {Device("/p0", 0x1234, 0x5678)}, false, {"W"}},
        {"first detector that returns a device wins",
         {{"A", 0x1234, 0x5678}, {"B", 0x1234, 0x5678}}, {Device("/p0", 0x1234, 0x5678)}, false, {"A"}},
        {"a detector that finds nothing passes on",
         {{"A", 0x1234, 0x5678, -1, 0}, {"B", 0x1234, 0x5678}}, {Device("/p0", 0x1234, 0x5678)}, false, {"A", "B"}},
        {"order kept across any-pid and exact-pid records",
         {{"P", 0x1234, -1, -1, 0}, {"E", 0x1234, 0x5678, -1, 0}, {"Other", 0x1234, 0x9999}, {"Q", 0x1234, -1}},
         {Device("/p0", 0x1234, 0x5678)}, false, {"P", "E", "Q"}},
        {"any-vendor record never runs on hot-plug",
         {{"A", -1, 0x5678}}, {Device("/p0", 0x1111, 0x5678), Device("/p1", 0x2222, 0x5678)}, false, {}},
        {"any-vendor record runs for every such product in safe mode",
         {{"A", -1, 0x5678, -1, 0}}, {Device("/p0", 0x1111, 0x5678), Device("/p1", 0x2222, 0x5678)}, true,
         {"A", "A"}},
        {"wildcards in order until one returns a device",
         {{"W1", -1, -1, -1, 0}, {"W2", -1, -1}, {"W3", -1, -1}}, {Device("/p0", 0x1234, 0x5678)}, false,
         {"W1", "W2"}},
        {"safe mode skips wildcards",
         {{"A", 0x1234, 0x5678}, {"W", -1, -1}}, {Device("/p0", 0x1234, 0x5678)}, true, {"A"}},
        {"a throwing detector passes on to the next",
         {{"A", 0x1234, 0x5678, -1, 1, nullptr, true}, {"B", 0x1234, 0x5678}}, {Device("/p0", 0x1234, 0x5678)},
         false, {"A", "B"}},
        {"a switch that is not a boolean skips only that detector",
         {{"A", 0x1234, 0x5678, -1, 1, "on"}, {"B", 0x1234, 0x5678}}, {Device("/p0", 0x1234, 0x5678)}, false,
         {"B"}},
    };
    for(const MatchCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        for(const FakeHid::VirtualDevice& d : c.devices)
        {
            FakeHid::AddDevice(d);
        }
        // A new manager for each row keeps the detectors of earlier rows out of the walk.
        DetectionManager fresh;
        fresh.SetSettingsManager(settings.get());
        json switches = json::object();
        std::vector<std::string> calls;
        for(const Rec& r : c.records)
        {
            if(!r.switch_value.is_null())
            {
                switches[r.name] = r.switch_value;
            }
            // The record is copied into the detector. The name is noted before the throw, so a
            // detector that fails still shows up in calls.
            fresh.RegisterHIDDeviceDetector(r.name, [&calls, r](hid_device_info*, const std::string& name) {
                calls.push_back(name);
                if(r.throws)
                {
                    throw std::runtime_error("open failed");
                }
                DetectedControllers found;
                for(int i = 0; i < r.returns; i++) found.push_back(new CountedController(name));
                return found;
            }, r.vid, r.pid, -1, r.usage_page, -1, true, -1);
        }
        // Both keys are written for every row because the rows share one settings manager; a safe
        // mode left on by an earlier row would change the matching.
        SetDetectorSettings({{"hid_safe_mode", c.safe_mode}, {"detectors", switches}});

        fresh.BeginDetection();
        fresh.WaitForDetection();
        EXPECT_EQ(calls, c.expected_calls);
    }
}

TEST_F(DetectionHIDTest, OrdinaryAndWrappedDetectorsBothRunForOneArrival)
{
    FakeHid::AddDevice(Device("/dev/hidraw5", 0x0B05, 0x19AF));
    RegisterBuilder("Plain", 0x0B05, 0x19AF);
    bool wrapper_is_linked_library = false;
    dm->RegisterHIDWrappedDeviceDetector("Wrapped", [&](hidapi_wrapper w, hid_device_info*, const std::string&) {
        // A wrapper for the linked library has no dynamic handle and points straight at the global
        // hidapi functions.
        wrapper_is_linked_library = w.dyn_handle == nullptr && w.hid_write == &::hid_write;
        return One("Wrapped");
    }, 0x0B05, -1, -1, -1, -1, true, -1);

    RunPass();

    // The ordinary detector returning a device does not stop the wrapped one, and its device is
    // listed first.
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Plain 0", "Wrapped"}));
    EXPECT_TRUE(wrapper_is_linked_library);
    dm->LockRGBControllers();
    for(RGBController* c : dm->GetRGBControllers())
    {
        // Neither detector uses the path it was handed, so the manager must have filled it in.
        // Removal on unplug depends on it.
        EXPECT_EQ(c->device_path, "/dev/hidraw5");
    }
    dm->UnlockRGBControllers();
}

TEST_F(DetectionHIDTest, ArrivalAfterThePassRegistersAndLeavingRemovesEveryObjectOfThePath)
{
    RegisterBuilder("Receiver", 0x046D, 0xC539, 2);
    FakeHid::AddDevice(Device("/dev/hidraw1", 0x046D, 0xC539));
    RunPass();
    ASSERT_EQ(ControllerNames().size(), 2u);

    FakeHid::PlugIn(Device("/dev/hidraw2", 0x046D, 0xC539));
    // Four signals: two objects from the pass and two from the arrival, as this detector builds
    // two per device.
    ASSERT_TRUE(codes.WaitFor(DETECTION_UPDATE_RGBCONTROLLER_REGISTERED, 4));
    ASSERT_TRUE(FakeHid::WaitForHotplug());

    // Every consumer sees the new list, with the device still alive, on code 2.
    std::vector<size_t> list_sizes;
    codes.on_code = [&](unsigned int code) {
        if(code == DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED)
        {
            list_sizes.push_back(ControllerNames().size());
            // Each object is delisted, signalled and only then deleted. At the first signal 3
            // remain and 0 are deleted; at the second 2 remain and 1 is deleted.
            EXPECT_EQ(deleted, static_cast<int>(list_sizes.size()) - 1);
        }
    };
    FakeHid::Unplug("/dev/hidraw1");
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    // The callback refers to the local list_sizes, so it is taken off once hot-plug handling is
    // over and before the test returns.
    codes.on_code = nullptr;

    EXPECT_EQ(list_sizes, (std::vector<size_t>{3, 2}));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED), 2u);
    dm->LockRGBControllers();
    for(RGBController* c : dm->GetRGBControllers())
    {
        EXPECT_EQ(c->device_path, "/dev/hidraw2");
    }
    dm->UnlockRGBControllers();
}

TEST_F(DetectionHIDTest, LeavingDeviceIsNotFreedWhileOneOfItsCallbacksRuns)
{
    RegisterBuilder("Headset", 0x1038, 0x12AD);
    FakeHid::AddDevice(Device("/dev/hidraw7", 0x1038, 0x12AD));
    RunPass();
    dm->LockRGBControllers();
    ASSERT_EQ(dm->GetRGBControllers().size(), 1u);
    RGBController* device = dm->GetRGBControllers()[0];
    dm->UnlockRGBControllers();

    struct Gate
    {
        std::promise<void>       entered;
        std::shared_future<void> release;
    };
    std::promise<void> release;
    // The shared future lets the callback wait until the test fulfils the release promise; its
    // ten-second limit keeps a failed test from hanging.
    Gate gate{{}, release.get_future().share()};
    device->RegisterUpdateCallback([](void* arg, uint32_t, RGBController*) {
        Gate* g = static_cast<Gate*>(arg);
        g->entered.set_value();
        g->release.wait_for(std::chrono::seconds(10));
    }, &gate);
    std::thread user([device] { device->UpdateLEDs(); });
    // The unplug must come while the callback is running, otherwise the removal would have nothing
    // to wait for.
    ASSERT_EQ(gate.entered.get_future().wait_for(BACKSTOP), std::future_status::ready);

    FakeHid::Unplug("/dev/hidraw7");
    // Gives the removal time to reach the busy device. Without the pause the two checks below
    // could pass merely because handling had not begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED), 0u);

    release.set_value();
    user.join();
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(codes.Count(DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED), 1u);
}

TEST_F(DetectionHIDTest, SafeModeSeesChangesOnlyAtTheNextRescan)
{
    RegisterBuilder("Mouse", 0x1532, -1);
    FakeHid::AddDevice(Device("/dev/hidraw3", 0x1532, 0x0084));
    SetDetectorSettings({{"hid_safe_mode", true}});
    RunPass();
    EXPECT_EQ(ControllerNames().size(), 1u);
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 0u);

    FakeHid::Unplug("/dev/hidraw3");
    FakeHid::PlugIn(Device("/dev/hidraw4", 0x1532, 0x0085));
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    EXPECT_EQ(ControllerNames().size(), 1u);
    // One device left and one came, so a count of 1 would fit either state. That nothing was
    // deleted shows the old object is still the one listed.
    EXPECT_EQ(deleted, 0);

    RunPass();
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(ControllerNames().size(), 1u);
    dm->LockRGBControllers();
    // A pass in safe mode registers its devices without a path.
    EXPECT_EQ(dm->GetRGBControllers()[0]->device_path, "");
    dm->UnlockRGBControllers();
}

TEST_F(DetectionHIDTest, RescanStopsHotplugBeforeFreeingTheDevices)
{
    RegisterBuilder("Keyboard", 0x1B1C, 0x1B2D);
    FakeHid::AddDevice(Device("/dev/hidraw9", 0x1B1C, 0x1B2D));
    RunPass();
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 2u);
    RunPass();
    // Still two and not four: the rescan took the first pass's callbacks away before adding its
    // own.
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 2u);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(ControllerNames().size(), 1u);

    dm->Cleanup();
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 0u);
    EXPECT_EQ(deleted, 2);
}

// Four present devices whose detector takes each device for a while (until
// the test lets go here). An exit during the HID step does not wait for the
// detector that runs: the given-up pass finishes it on its own thread, its
// enumeration ends at the next device, and no callback is left.
TEST_F(DetectionHIDTest, CleanupDuringTheHIDStepRunsNoFurtherHIDDetector)
{
    std::mutex              mutex;
    std::condition_variable cv;
    int                     runs     = 0;
    bool                    released = false;
    dm->RegisterHIDDeviceDetector("Slow strip", [&](hid_device_info*, const std::string& name) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            runs++;
            cv.notify_all();
            // Waiting gives up the mutex, so the test can read runs and set released while the
            // detector is held here.
            cv.wait_for(lock, BACKSTOP, [&] { return released; });
        }
        return DetectedControllers{new CountedController(name, &deleted)};
    }, 0x1B1C, -1, -1, -1, -1, true, -1);
    const char* paths[] = {"/dev/hidraw0", "/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw3"};
    for(int i = 0; i < 4; i++)
    {
        // Product ids 0x1B20 to 0x1B23 all match the any-product record, so an enumeration that
        // went on would raise runs above 1.
        FakeHid::AddDevice(Device(paths[i], 0x1B1C, static_cast<uint16_t>(0x1B20 + i)));
    }
    auto release = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    };
    std::future<void> cleanup;
    // Declared after cleanup and so destroyed before it: on an early return the detector is
    // released before the std::async future blocks in its destructor. Waiting for the pass also
    // keeps the captured locals alive while the detector uses them.
    LetGo let_go{[&] {
        release();
        WaitUntil([&] { return !dm->detection_running; });
    }};

    dm->BeginDetection();
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return runs == 1; }));
    }
    cleanup = std::async(std::launch::async, [&] { dm->Cleanup(); });
    ASSERT_EQ(cleanup.wait_for(BACKSTOP), std::future_status::ready) << "the exit waited for the HID step";
    // Cleanup has returned while the detector is still held, which proves that it did not wait for
    // the pass.
    EXPECT_TRUE(dm->detection_running);
    release();
    ASSERT_TRUE(WaitUntil([&] { return !dm->detection_running; }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(runs, 1) << "the enumeration went on past the exit";
    }
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 0u);
    EXPECT_EQ(deleted, 1) << "what the given-up pass built is dropped";
    EXPECT_TRUE(ControllerNames().empty());

    // Nothing of it is left over: the next pass sees every device.
    RunPass();
    // released is still true, so the detector no longer blocks and all four devices are built.
    EXPECT_EQ(ControllerNames().size(), 4u);
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 2u);
}
