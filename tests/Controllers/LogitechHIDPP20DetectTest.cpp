/*
 * Runs the HID++ 2.0 detector against simulated HID nodes and checks which controllers a detection
 * pass builds and which follow later, when a receiver or bridge reports a connection. Tests add
 * node records to FakeHid, attach scripted simulators to their paths and start a pass; the results
 * are read from the controller list, the recorded log and the number of open handles. A watcher
 * left by a pass handles connections on other threads, so the tests wait for a log line or update
 * code before they check a late result. The detection state, connect callback and fake HID layer
 * outlive a single test, so the fixture resets them first and retires the watchers before it
 * destroys the simulators. A derived fixture swaps the connect callback for a recording one to
 * test the watcher by itself.
 */
#include "Backstop.h"
#include "Controllers/LogitechController/LogitechHIDPP20Controller/LogitechHIDPP20Detect.h"
#include "Controllers/LogitechController/LogitechHIDPP20Controller/RGBController_LogitechHIDPP20.h"
#include "Controllers/LogitechController/LogitechProtocolCommon.h"

#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "LoopbackPacketClient.h"
#include "hidpp/HidppReceiver.h"
#include "hidpp/HidppSimulator.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr const char* NAME     = "Logitech HID++ 2.0";
// StopWatchers lists these five paths by hand. A new node path must be added to both of its loops,
// or a watcher on that node would survive the test.
constexpr const char* WIRED    = "/dev/hidraw60";
constexpr const char* RECEIVER = "/dev/hidraw61";
constexpr const char* BT       = "/dev/hidraw62";
constexpr const char* BRIDGE   = "/dev/hidraw63";
constexpr const char* FOREIGN  = "/dev/hidraw64";
// Serves as both detector name and settings key. The log text expected in
// OwnedSlotsAreLeftToTheirDetector spells the name out again, so the two must change together.
constexpr const char* G502     = "Logitech G502 Wireless Gaming Mouse";

// Describes one collection, not a whole node. Records that share a path are the collections of a
// single node, which is how one device comes to be offered to the detector more than once.
FakeHid::VirtualDevice Record(const char* path, uint16_t pid, uint16_t page, uint16_t usage, int interface,
                              hid_bus_type bus = HID_API_BUS_USB)
{
    FakeHid::VirtualDevice v;
    v.path             = path;
    v.vendor_id        = 0x046D;
    v.product_id       = pid;
    v.usage_page       = page;
    v.usage            = usage;
    v.interface_number = interface;
    v.bus_type         = bus;
    return v;
}

// A device with two effect clusters on 0x8070 and the unit id `unit` (hex).
void ScriptLit(HidppSim::Device& s, const std::string& unit)
{
    s.AddFeature(0x0001, 1);
    s.AddFeature(0x0003, 2);
    // The unit id follows one leading byte: "11 22 33 44" is answered as 00 11 22 33 44 and shows
    // up in the log as device 11223344. The first argument is the feature's index from the
    // AddFeature line above, not its id.
    s.SetAnswer(2, 0, Bytes("00 " + unit));
    s.AddFeature(0x8070, 4, 5);
    // Function 0 gives the number of clusters, so function 1 needs one answer for each index below
    // it, here 0 and 1. Raising the count means scripting another answer.
    s.SetAnswer(4, 0, {2});
    s.SetAnswerFor(4, 1, {0x00, 0x00}, Bytes("00 00 01 00"));
    s.SetAnswerFor(4, 1, {0x01, 0x00}, Bytes("01 00 02 00"));
}

// A receiver node: its short and long message collections on interface 2.
void AddReceiverNode(const char* path)
{
    FakeHid::AddDevice(Record(path, 0xC547, 0xFF00, 0x0001, 2));
    FakeHid::AddDevice(Record(path, 0xC547, 0xFF00, 0x0002, 2));
}

// The program's set-up for a fresh manager per test: the first Logitech
// node of the process registered the hook with the manager of that time.
class LogitechHIDPP20Detect : public HIDFamilyDetectionTest<DetectLogitechHIDPP20Controllers>
{
protected:
    void SetUp() override
    {
        HIDFamilyDetectionTest::SetUp();
        FakeHid::SetTimedReads();
        // Clears what an earlier test in the same process left behind, such as the keys of devices
        // already built.
        ResetLogitechHIDPP20DetectionState();
        dm->RegisterPreDetectionHook(ResetLogitechHIDPP20DetectionState);
        // The callback is not part of the manager and a derived fixture replaces it, so each test
        // installs the real one again.
        SetLogitechHIDPP20ConnectCallback(OnLogitechHIDPP20DeviceConnected);
    }

    void TearDown() override
    {
        // Watchers hold open handles on nodes that the receiver and devices answer for, so they
        // have to be gone before those simulators are destroyed.
        StopWatchers();
        receiver.reset();
        devices.clear();
        HIDFamilyDetectionTest::TearDown();
    }

    // Unplugged nodes remove their devices and put their watchers to sleep;
    // the hook then destroys the watchers.
    void StopWatchers()
    {
        for(const char* path : {WIRED, RECEIVER, BT, BRIDGE, FOREIGN})
        {
            FakeHid::Unplug(path);
        }
        // Unplugging is handled by hot-plug callbacks. Waiting here makes sure the controllers
        // have been removed before the watchers are pruned.
        EXPECT_TRUE(FakeHid::WaitForHotplug());
        // A watcher notices the loss of its node in its own time, and one that is not yet dormant
        // survives a prune. Pruning is therefore repeated until no path has an open handle.
        EXPECT_TRUE(WaitUntil([] {
            PruneLogitechHIDPP20ReceiverWatchers();
            for(const char* path : {WIRED, RECEIVER, BT, BRIDGE, FOREIGN})
            {
                if(FakeHid::OpenHandles(path) != 0)
                {
                    return false;
                }
            }
            return true;
        }));
    }

    // The devices are held by pointer so that a returned reference stays valid when a later call
    // makes the vector grow.
    HidppSim::Device& DeviceAt(const char* path)
    {
        devices.push_back(std::make_unique<HidppSim::Device>(path));
        return *devices.back();
    }

    // There is room for one receiver per test: a second call would destroy the first and leave
    // references to it dangling.
    HidppSim::Receiver& ReceiverAt(const char* path)
    {
        AddReceiverNode(path);
        receiver = std::make_unique<HidppSim::Receiver>(path);
        return *receiver;
    }

    // A paired slot switched off during the pass: its probe fails and the
    // receiver gets a watcher (the one handle left open on it).
    HidppSim::Receiver& SwitchedOffSlotWatched()
    {
        HidppSim::Receiver& r = ReceiverAt(RECEIVER);
        r.Pair(1, 0x4099, {0x0A, 0x0B, 0x0C, 0x0D}, "G305");
        ScriptLit(r.Attach(1), "00 00 00 00");
        // The slot is scripted before it goes off, so a later SwitchOn is enough to make it answer
        // in full.
        r.SwitchOff(1);
        RunPass();
        EXPECT_TRUE(WaitUntil([] { return FakeHid::OpenHandles(RECEIVER) == 1; }));
        return r;
    }

    // Counts registration messages, whereas Paths reads the controllers listed at the moment. A
    // test that expects no late registration needs the former, since a controller could be
    // registered and removed again between two looks at the list.
    size_t Registered() { return codes.Count(DETECTION_UPDATE_RGBCONTROLLER_REGISTERED); }

    std::vector<std::string> Paths()
    {
        return ControllerTexts([](RGBController& c) { return c.device_path; });
    }

    FakeClock                                      clock;
    LogRecorder                                    log;
    std::vector<std::unique_ptr<HidppSim::Device>> devices;
    std::unique_ptr<HidppSim::Receiver>            receiver;
};

TEST(LogitechHIDPP20Registrations, SixRowsForAnyLogitechProduct)
{
    const HIDDetectFunctionPointer detect[] = {DetectLogitechHIDPP20Controllers};
    // After the name come vendor, product, interface, usage page, usage and bus, where -1 matches
    // anything and the bus is 1 for USB or 2 for Bluetooth, as in hidapi. The first row takes
    // interface 1 with page 0xFF00 at any usage, so it matches both collections of the WIRED node
    // used further down.
    const HIDRegistration          rows[]   = {
        {NAME, 0x046D, -1, 1, 0xFF00, -1, -1},      {NAME, 0x046D, -1, -1, 0xFF00, 0x0002, 2},
        {NAME, 0x046D, -1, -1, 0xFF43, -1, 2},      {NAME, 0x046D, -1, -1, 0xFF00, 0x0002, 1},
        {NAME, 0x046D, -1, -1, 0xFF43, -1, 1},      {NAME, 0x046D, -1, -1, 0xFFA0, 0x0001, 1},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(RegisteredHIDRecords(detect), rows));
}

TEST(LogitechHIDPP20Paths, CollectionsOfOneInterfaceNormaliseAlike)
{
    struct Case
    {
        const char* path;
        std::string expected;
    };
    // Windows gives each collection a path of its own. Removing "&col01" and the last instance
    // field "&0000" leaves the part shared by the interface, so the first two cases end up equal;
    // the second also covers upper case and a hex digit in "COL0A". A hidraw path has nothing to
    // remove, and null becomes an empty string.
    const Case cases[] = {
        {R"(\\?\hid#vid_046d&pid_c547&mi_02&col01#8&2b8f3c&0&0000#{4d1e55b2})",
         R"(\\?\hid#vid_046d&pid_c547&mi_02#8&2b8f3c&0#{4d1e55b2})"},
        {R"(\\?\hid#vid_046d&pid_c547&mi_02&COL0A#8&2b8f3c&0&0001#{4d1e55b2})",
         R"(\\?\hid#vid_046d&pid_c547&mi_02#8&2b8f3c&0#{4d1e55b2})"},
        {"/dev/hidraw3", "/dev/hidraw3"},
        {nullptr, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(NormalizeLogitechHIDPath(c.path), c.expected);
    }
}

TEST(LogitechHIDPP20Paths, UsageEndpointsOpenInterfaceTwoOncePerUsage)
{
    // This test does not use the fixture, so it clears the process-wide fake HID state itself,
    // both here and at the end.
    FakeHid::Reset();
    AddReceiverNode(RECEIVER);
    // A repeat of usage 2 on interface 2, then a usage on interface 1. Neither may add an
    // endpoint, which leaves usages 1 and 2.
    FakeHid::AddDevice(Record(RECEIVER, 0xC547, 0xFF00, 0x0002, 2));
    FakeHid::AddDevice(Record(RECEIVER, 0xC547, 0xFF00, 0x0004, 1));
    FakeHid::VirtualDevice      first = Record(RECEIVER, 0xC547, 0xFF00, 0x0002, 2);
    hid_device_info             info  = FakeHid::InfoOf(first);
    std::map<uint8_t, hid_device*> endpoints = OpenLogitechUsageEndpoints(&info);
    std::vector<uint8_t>        usages;
    for(const auto& [usage, handle] : endpoints)
    {
        usages.push_back(usage);
    }
    EXPECT_EQ(usages, (std::vector<uint8_t>{1, 2}));
    // The second usage-2 collection is not left open.
    EXPECT_EQ(FakeHid::OpenHandles(RECEIVER), 2);
    // The returned handles belong to the caller, which has to close each one.
    for(const auto& [usage, handle] : endpoints)
    {
        hid_close(handle);
    }
    FakeHid::Reset();
}

TEST_F(LogitechHIDPP20Detect, EveryNodeKindYieldsItsDevicesOncePerPass)
{
    FakeHid::AddDevice(Record(WIRED, 0xC339, 0xFF00, 0x0001, 1));
    FakeHid::AddDevice(Record(WIRED, 0xC339, 0xFF00, 0x0002, 1));
    ScriptLit(DeviceAt(WIRED), "11 22 33 44");
    FakeHid::AddDevice(Record(BT, 0xB023, 0xFF43, 0x0202, 0, HID_API_BUS_BLUETOOTH));
    FakeHid::AddDevice(Record(BT, 0xB023, 0xFF43, 0x0604, 0, HID_API_BUS_BLUETOOTH));
    ScriptLit(DeviceAt(BT), "55 66 77 88");
    HidppSim::Receiver& r = ReceiverAt(RECEIVER);
    r.Pair(1, 0x4099, {0x0A, 0x0B, 0x0C, 0x0D}, "G305");
    // With no stored serial and no usable unit id, this slot is identified by its node path and
    // slot number, giving /dev/hidraw61#2. Slot 1 has a serial and gets the key 0A0B0C0D.
    r.Pair(2, 0x409A, {0x00, 0x00, 0x00, 0x00}, "MX Keys");
    ScriptLit(r.Attach(1), "00 00 00 00");
    ScriptLit(r.Attach(2), "00 00 00 00");
    // No simulator is attached to this node, so it must add nothing to the four paths expected
    // below.
    FakeHid::AddDevice(Record(FOREIGN, 0xC33A, 0xFF43, 0x0202, 0));

    for(int pass = 0; pass < 2; pass++)
    {
        SCOPED_TRACE(pass);
        // The second pass has to log every expected line itself; lines kept from the first would
        // hide a missing one.
        log.Clear();
        RunPass();
        std::vector<std::string> paths = Paths();
        // Sorting makes the check independent of build order. The result is hidraw60, 61, 61, 62:
        // one controller each for the wired and Bluetooth nodes despite their two collections, and
        // one for each receiver slot.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, (std::vector<std::string>{WIRED, RECEIVER, RECEIVER, BT}));
        // Both collections of the wired node are offered; the second finds its key taken.
        EXPECT_TRUE(log.Has(LL_DEBUG, "device 11223344 is already built this pass, skipping /dev/hidraw60"));
        EXPECT_TRUE(log.Has(LL_INFO, "slot=1 PID=4099 'G305' is device 0A0B0C0D"));
        EXPECT_TRUE(log.Has(LL_INFO, "slot=2 'MX Keys' has no stored serial"));
        EXPECT_TRUE(log.Has(LL_INFO, "slot=2 PID=409A 'MX Keys' is device /dev/hidraw61#2"));
        EXPECT_TRUE(r.NotificationsEnabled());
        // The Bluetooth device's very long collection is its second handle.
        EXPECT_EQ(FakeHid::OpenHandles(BT), 2);
        EXPECT_EQ(FakeHid::OpenHandles(WIRED), 1);
        // Only between the passes: the second pass's reconnect reaches the
        // watcher, which may handle it after the pass. Emptied now, the list
        // would get that slot again with the hot-plug callbacks gone, so no
        // unplug would take it out; left full, the slot stays live and the
        // unplug at teardown removes every device.
        if(pass == 0)
        {
            dm->UnregisterAll();
        }
    }
}

TEST_F(LogitechHIDPP20Detect, MouseOnCableAndReceiverIsBuiltOnce)
{
    FakeHid::AddDevice(Record(WIRED, 0xC094, 0xFF00, 0x0002, 1));
    ScriptLit(DeviceAt(WIRED), "1A 2B 3C 4D");
    HidppSim::Receiver& r = ReceiverAt(RECEIVER);
    // The slot's stored serial equals the unit id the mouse reports over the cable, so both routes
    // lead to the key 1A2B3C4D and the later one is skipped.
    r.Pair(1, 0x4099, {0x1A, 0x2B, 0x3C, 0x4D}, "G502");
    ScriptLit(r.Attach(1), "1A 2B 3C 4D");

    RunPass();
    // The number of controllers is checked, not which of the two paths is kept.
    EXPECT_EQ(Paths().size(), 1u);
    EXPECT_GE(log.Count(LL_DEBUG, "device 1A2B3C4D is already built this pass"), 1u);
}

TEST_F(LogitechHIDPP20Detect, OwnedSlotsAreLeftToTheirDetector)
{
    struct Case
    {
        const char*    name;
        nlohmann::json switches;
        size_t         built;
        bool           warned;
    };
    // Only an explicit false hands the slot to this detector. A missing entry counts as switched
    // on, and so does a value of the wrong type, which also logs one warning.
    const Case cases[] = {
        {"no entry", nlohmann::json::object(), 0, false},
        {"switched on", {{G502, true}}, 0, false},
        {"switched off", {{G502, false}}, 1, false},
        {"not a boolean", {{G502, "off"}}, 0, true},
    };
    // The Lightspeed path's detector, so that its switch is not dropped as stale.
    dm->RegisterDeviceDetector(G502, [] { return DetectedControllers(); }, true);
    HidppSim::Receiver& r = ReceiverAt(RECEIVER);
    r.Pair(1, 0x407F, {0x01, 0x02, 0x03, 0x04}, "G502");
    ScriptLit(r.Attach(1), "00 00 00 00");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        SetDetectorSettings({{"detectors", c.switches}});
        RunPass();
        EXPECT_EQ(Paths().size(), c.built);
        EXPECT_EQ(log.Has(LL_INFO, "is owned by 'Logitech G502 Wireless Gaming Mouse', leaving it alone"),
                  c.built == 0);
        EXPECT_EQ(log.Count(LL_WARNING, "wrong type"), c.warned ? 1u : 0u);
        // Empties the list so that the next case counts only what its own pass builds.
        dm->UnregisterAll();
    }
    // The switched-off case left a watcher, which heard the last pass's
    // announcement of the slot: the slot stays with its owner.
    EXPECT_TRUE(WaitUntil([&] { return log.Has(LL_DEBUG, "index=0x01 connected but was never enumerated"); }));
    // The list was emptied after the last case, so a controller found here could only have come
    // from the watcher.
    EXPECT_TRUE(Paths().empty());
}

TEST_F(LogitechHIDPP20Detect, NodesThatAnswerNothingYieldNothing)
{
    FakeHid::AddDevice(Record(FOREIGN, 0xC33A, 0xFF43, 0x0202, 0));
    HidppSim::Receiver& r = ReceiverAt(RECEIVER);
    (void)r;
    RunPass();
    EXPECT_TRUE(Paths().empty());
    EXPECT_TRUE(log.Has(LL_DEBUG, "C547 @ /dev/hidraw61 answered neither the device probe nor the pairing read"));
    EXPECT_FALSE(log.Has(LL_DEBUG, "/dev/hidraw64 answered neither"));
    EXPECT_EQ(FakeHid::OpenHandles(FOREIGN), 0);
    // A receiver without paired slots gets no watcher, so no handle stays open. Compare
    // SwitchedOffSlotWatched, where a paired but silent slot leaves one.
    EXPECT_EQ(FakeHid::OpenHandles(RECEIVER), 0);
}

TEST_F(LogitechHIDPP20Detect, SlotSwitchedOnAfterThePassIsBuiltOnItsNotification)
{
    HidppSim::Receiver& r = SwitchedOffSlotWatched();
    EXPECT_TRUE(Paths().empty());

    // Switching on lets the slot answer but tells nobody; the announcement is what starts the
    // build. It has to come second, because the build probes the slot straight away.
    r.SwitchOn(1);
    r.Announce(1);
    ASSERT_TRUE(codes.WaitFor(DETECTION_UPDATE_RGBCONTROLLER_REGISTERED, 1));
    EXPECT_EQ(Paths(), std::vector<std::string>{RECEIVER});
    EXPECT_TRUE(log.Has(LL_INFO, "Connected, registering RGB controller"));

    // Now live: the next notification nudges it.
    r.Announce(1);
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_DEBUG, "index=0x01 nudged +1"); }));
    // The second notification must not build the device again, so the number of registrations
    // stays at one.
    EXPECT_EQ(Registered(), 1u);

    // Unplugged: its device goes, the watcher sleeps and the next pass retires it.
    FakeHid::Unplug(RECEIVER);
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    EXPECT_TRUE(Paths().empty());
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_DEBUG, "Node is gone, going dormant"); }));
    // A dormant watcher keeps its handle until it is destroyed, which the pre-detection hook does
    // at the start of the next pass.
    EXPECT_EQ(FakeHid::OpenHandles(RECEIVER), 1);
    RunPass();
    EXPECT_EQ(FakeHid::OpenHandles(RECEIVER), 0);
}

TEST_F(LogitechHIDPP20Detect, LateConnectionWaitsForTheRunningPass)
{
    HidppSim::Receiver& r = SwitchedOffSlotWatched();

    std::mutex              mtx;
    std::condition_variable cv;
    bool                    entered = false;
    bool                    release = false;
    // However the test ends, the held detector lets go of these locals and
    // the pass is over before they go.
    LetGo let_go{[&] {
        {
            // The inner scope gives the mutex back before the wait below. The held detector needs
            // it to wake up and return, so waiting for detection with the lock taken would stall
            // the pass until the detector could never finish.
            std::lock_guard<std::mutex> lock(mtx);
            release = true;
            cv.notify_all();
        }
        dm->WaitForDetection();
    }};
    dm->RegisterDeviceDetector(
        "Held",
        [&] {
            std::unique_lock<std::mutex> lock(mtx);
            entered = true;
            cv.notify_all();
            // The time limit keeps a failed test from blocking the pass for ever.
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
            return DetectedControllers();
        },
        true);
    dm->BeginDetection();
    {
        std::unique_lock<std::mutex> lock(mtx);
        // Goes on only when the pass is inside the held detector, so the connection below is
        // certain to arrive while detection is running.
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return entered; }));
    }
    r.SwitchOn(1);
    r.Announce(1);
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_INFO, "index=0x01 connected, building it"); }));
    // There is no event for a registration that does not happen, so this pause gives a premature
    // one time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Registered(), 0u);
    // Releases the detector early. Running the same function again when let_go is destroyed does
    // no harm: the flag is already set and detection is already over.
    let_go.fn();
    ASSERT_TRUE(codes.WaitFor(DETECTION_UPDATE_RGBCONTROLLER_REGISTERED, 1));
    EXPECT_EQ(Paths(), std::vector<std::string>{RECEIVER});
}

// A rescan whose hook retires a dormant watcher while that watcher's builder
// waits for detection: the rescan's own running flag must not hold it.
TEST_F(LogitechHIDPP20Detect, RescanThatRetiresAWaitingWatcherDoesNotWaitForIt)
{
    HidppSim::Receiver& r = SwitchedOffSlotWatched();

    std::mutex              mtx;
    std::condition_variable cv;
    bool                    entered = false;
    bool                    release = false;
    // Hooks run in the order they were registered, so this one holds the rescan before the reset
    // registered below it can retire the watcher.
    dm->RegisterPreDetectionHook([&] {
        std::unique_lock<std::mutex> lock(mtx);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    });
    // The retiring happens after the hold, with the builder already waiting.
    dm->RegisterPreDetectionHook(ResetLogitechHIDPP20DetectionState);
    // Declared before let_go so that it is destroyed after it. The destructor of a future from
    // std::async blocks until its task ends, and with the order reversed an early exit would wait
    // on a hook that nobody had released yet.
    std::future<void> rescan;
    LetGo let_go{[&] {
        std::lock_guard<std::mutex> lock(mtx);
        release = true;
        cv.notify_all();
    }};

    // Runs on a thread of its own because the hook blocks whoever starts the detection, and this
    // thread must go on to release it.
    rescan = std::async(std::launch::async, [&] { dm->BeginDetection(); });
    {
        std::unique_lock<std::mutex> lock(mtx);
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return entered; }));
    }
    r.SwitchOn(1);
    r.Announce(1);
    // The builder has to be waiting for detection before the node is unplugged; otherwise the hook
    // would retire an idle watcher and the test would show nothing.
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_INFO, "index=0x01 connected, building it"); }));
    FakeHid::Unplug(RECEIVER);
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_DEBUG, "Node is gone, going dormant"); }));
    let_go.fn();

    // If retiring the watcher waited for its builder while the builder waited for this rescan,
    // neither would end and the limit would expire. The limit is shorter than the hook's own 30
    // seconds, so that timeout cannot stand in for the release.
    ASSERT_EQ(rescan.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    dm->WaitForDetection();
    // The build that was waiting is given up, not finished after the rescan.
    EXPECT_EQ(Registered(), 0u);
    EXPECT_EQ(FakeHid::OpenHandles(RECEIVER), 0);
}

// The node leaves after the late build stands but before it is registered.
TEST_F(LogitechHIDPP20Detect, LateBuildWhoseNodeLeavesMeanwhileIsNotRegistered)
{
    HidppSim::Receiver& r = SwitchedOffSlotWatched();
    std::atomic<bool>   unplugged{false};
    // The first profile hook is called with the finished controller before it is registered, which
    // is the gap this test needs. The exchange limits the unplug to the first call, and waiting
    // for hot-plug completes the removal before the hook returns.
    dm->SetProfileHooks({[&](RGBController*) {
                             if(!unplugged.exchange(true))
                             {
                                 FakeHid::Unplug(RECEIVER);
                                 FakeHid::WaitForHotplug();
                             }
                         },
                         nullptr});

    r.SwitchOn(1);
    r.Announce(1);
    // Ends on either outcome, so a wrong registration fails at the checks below without first
    // using up the whole wait.
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_INFO, "Dropping RGB controller") || Registered() != 0; }));
    EXPECT_TRUE(unplugged);
    EXPECT_EQ(Registered(), 0u);
    EXPECT_TRUE(Paths().empty());
}

// A pass and a late connection building the same device: the second gives up
// at once, and the pair is free again once the first is over.
TEST_F(LogitechHIDPP20Detect, SecondBuildOfAPairInProgressGivesUp)
{
    FakeHid::AddDevice(Record(WIRED, 0xC339, 0xFF00, 0x0002, 1));
    std::mutex              mtx;
    std::condition_variable cv;
    bool                    writing = false;
    bool                    release = false;
    // Holds the first build at its first write to the node and then returns no reports, so that
    // build fails once it is released.
    FakeHid::SetResponder(WIRED, [&](const std::vector<uint8_t>&) {
        std::unique_lock<std::mutex> lock(mtx);
        writing = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        return std::vector<std::vector<uint8_t>>();
    });
    HIDPP20BuildTarget target;
    target.path       = WIRED;
    target.usage_page = 0xFF00;

    RGBController_LogitechHIDPP20* first_result = nullptr;
    std::thread first([&] { first_result = HIDPP20BuildController(target, "k"); });
    // The result is stored and asserted only after the join. An ASSERT that returned here would
    // destroy a joinable std::thread, which ends the whole process.
    bool held = false;
    {
        std::unique_lock<std::mutex> lock(mtx);
        held = cv.wait_for(lock, BACKSTOP, [&] { return writing; });
    }
    // Runs while the first build is still stuck in the responder. Without the wait having
    // succeeded, this call might itself become the first build and block, so it is skipped.
    RGBController_LogitechHIDPP20* second  = held ? HIDPP20BuildController(target, "k") : nullptr;
    const int                      handles = FakeHid::OpenHandles(WIRED);
    {
        std::lock_guard<std::mutex> lock(mtx);
        release = true;
        cv.notify_all();
    }
    first.join();
    // The responder refers to locals of this test and must be gone before they are.
    FakeHid::SetResponder(WIRED, FakeHid::Responder());
    ASSERT_TRUE(held);
    EXPECT_EQ(second, nullptr);
    // The single handle belongs to the first build, so the second gave up before opening the node.
    EXPECT_EQ(handles, 1);
    EXPECT_EQ(first_result, nullptr);
    EXPECT_EQ(log.Count(LL_DEBUG, "/dev/hidraw60 index=0xFF is already being built"), 1u);
    // This also returns null, because nothing answers on the node. The unchanged log count below
    // is what shows that the pair was free again, even though the first build had failed.
    EXPECT_EQ(HIDPP20BuildController(target, "k"), nullptr);
    EXPECT_EQ(log.Count(LL_DEBUG, "is already being built"), 1u);
}

TEST_F(LogitechHIDPP20Detect, BridgeWithoutSubDeviceBuildsItWhenItConnects)
{
    FakeHid::AddDevice(Record(BRIDGE, 0x0AF7, 0xFFA0, 0x0001, 3));
    HidppSim::Device& s = DeviceAt(BRIDGE);
    s.AnswerAsInput();
    s.SetCenturion(0x51, false);
    s.SetBridge(2);
    s.AddFeature(0x0001, 1);
    s.AddFeature(0x0003, 2);
    s.AddFeature(0x0101, 3);
    s.AddFeature(0x8071, 4);
    s.SetAnswer(2, 0, {0x00, 0x00});
    RunPass();
    EXPECT_TRUE(Paths().empty());
    EXPECT_TRUE(log.Has(LL_INFO, "Dongle has no sub-device yet"));
    ASSERT_TRUE(WaitUntil([] { return FakeHid::OpenHandles(BRIDGE) == 1; }));

    // No sub-device yet: nothing queued.
    HidppSim::BridgeConnectionStateChanged(BRIDGE, 0x51, false, 0, 2, 0);
    // Waits until the event has been handled; checked any sooner, the missing build message would
    // prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_DEBUG, "Bridge ConnectionStateChanged: 0 sub-device(s)"); }));
    EXPECT_FALSE(log.Has(LL_INFO, "connected, building it"));

    // The sub-device's answers are put in place before the next event, because the count of 1 in
    // that event starts the build at once.
    s.SetAnswer(2, 0, {0x00, 0x40});
    // The first byte is the length of the name: 6 for "G502 X", with the space counted.
    s.SetAnswer(3, 0, {6, 'G', '5', '0', '2', ' ', 'X'});
    s.SetAnswerFor(4, 0, {0xFF, 0xFF, 0x00}, Bytes("00 00 01"));
    s.SetAnswerFor(4, 0, {0x00, 0xFF}, {0x00, 0x00, 0x00, 0x01, 0});
    s.ErrorFor(4, 0, {0xFF, 0x00, 0x01}, 0x02);
    HidppSim::BridgeConnectionStateChanged(BRIDGE, 0x51, false, 0, 2, 1);
    ASSERT_TRUE(codes.WaitFor(DETECTION_UPDATE_RGBCONTROLLER_REGISTERED, 1));
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"G502 X"});
    EXPECT_EQ(Paths(), std::vector<std::string>{BRIDGE});
}

// The connect callback replaced by one that records and can hold its first call.
class LogitechHIDPP20Watcher : public LogitechHIDPP20Detect
{
protected:
    void SetUp() override
    {
        // The base class installs the real callback, so it has to run before the replacement
        // below.
        LogitechHIDPP20Detect::SetUp();
        SetLogitechHIDPP20ConnectCallback([this](const std::string&, uint8_t index, const std::function<bool()>&) {
            std::unique_lock<std::mutex> lock(mtx);
            calls.push_back(index);
            cv.notify_all();
            // Blocks the calling builder thread until Release, which lets a test queue more work
            // behind a call in progress. Once released, later calls pass straight through.
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return !hold; });
            return false;
        });
    }
    void TearDown() override
    {
        // Destroying a watcher waits for its callback, so a call still being held has to be let go
        // before the base class stops the watchers.
        Release();
        LogitechHIDPP20Detect::TearDown();
        // The recording callback captures this fixture and must not stay installed after it is
        // gone.
        SetLogitechHIDPP20ConnectCallback(OnLogitechHIDPP20DeviceConnected);
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mtx);
        hold = false;
        cv.notify_all();
    }
    // Returns a copy made under the lock, since the callback may be adding to the list on another
    // thread.
    std::vector<uint8_t> Calls()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return calls;
    }

    HIDPP20BuildTarget Target()
    {
        HIDPP20BuildTarget t;
        t.path = RECEIVER;
        return t;
    }

    std::mutex              mtx;
    std::condition_variable cv;
    bool                    hold = true;
    std::vector<uint8_t>    calls;
};

TEST_F(LogitechHIDPP20Watcher, NotificationsQueueEachIndexOnce)
{
    HidppSim::Receiver& r = ReceiverAt(RECEIVER);
    StartLogitechHIDPP20ReceiverWatcher(Target(), 0, 0, false);
    ASSERT_EQ(FakeHid::OpenHandles(RECEIVER), 1);
    r.Announce(2);
    // The builder is now held inside the call for index 2, so whatever arrives next has to queue.
    ASSERT_TRUE(WaitUntil([&] { return Calls().size() == 1; }));
    // While the builder is busy: index 1 twice, a connection without a link, a disconnection.
    r.Announce(1);
    r.Announce(1);
    r.Announce(3, false);
    r.AnnounceGone(4);
    // This is the last notification sent, so its log line means that the earlier ones have been
    // read as well.
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LL_DEBUG, "index=0x04 disconnection notification"); }));
    EXPECT_EQ(log.Count(LL_DEBUG, "index=0x01 connection notification flags=0x00 link=1"), 2u);
    EXPECT_TRUE(log.Has(LL_DEBUG, "index=0x03 connection notification flags=0x40 link=0"));
    Release();
    ASSERT_TRUE(WaitUntil([&] { return Calls().size() == 2; }));
    // Leaves time for a wrong third call to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Index 1 was announced twice but is built once. Index 3 came without a link and index 4 was a
    // disconnection, so neither is queued.
    EXPECT_EQ(Calls(), (std::vector<uint8_t>{2, 1}));
}

TEST_F(LogitechHIDPP20Watcher, DestroyingWaitsForTheCallbackInProgress)
{
    ReceiverAt(RECEIVER);
    auto watcher = std::make_unique<LogitechHIDPP20ReceiverWatcher>(Target(), 0, 0, false);
    ASSERT_TRUE(watcher->Start());
    watcher->QueueIndex(5);
    ASSERT_TRUE(WaitUntil([&] { return Calls().size() == 1; }));
    std::atomic<bool> destroyed{false};
    // The reset is expected to block until Release, so it needs a thread other than the one that
    // will call Release.
    std::thread       destroyer([&] {
        watcher.reset();
        destroyed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(destroyed.load());
    Release();
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(FakeHid::OpenHandles(RECEIVER), 0);
}

TEST_F(LogitechHIDPP20Watcher, TenFailedReadsMakeItDormant)
{
    ReceiverAt(RECEIVER);
    auto watcher = std::make_unique<LogitechHIDPP20ReceiverWatcher>(Target(), 0, 0, false);
    EXPECT_FALSE(watcher->IsAlive());
    ASSERT_TRUE(watcher->Start());
    EXPECT_TRUE(watcher->IsAlive());
    // Nine failed reads are one short of the limit. The sleep gives the watcher time to use them
    // up before the ten further down are queued.
    FakeHid::FailNext(RECEIVER, FakeHid::Report::Read, -1, 9);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(watcher->IsAlive());
    FakeHid::FailNext(RECEIVER, FakeHid::Report::Read, -1, 10);
    ASSERT_TRUE(WaitUntil([&] { return !watcher->IsAlive(); }));
    EXPECT_EQ(log.Count(LL_DEBUG, "Node is gone, going dormant"), 1u);
    watcher.reset();
    EXPECT_EQ(FakeHid::OpenHandles(RECEIVER), 0);
}

TEST_F(LogitechHIDPP20Watcher, ExitStopsEveryWatcherForGood)
{
    // Watching cannot be turned back on, so this runs in a fresh process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child process runs this test again from its start, so the nodes
    // added before EXPECT_EXIT exist there too.
    ReceiverAt(RECEIVER);
    FakeHid::AddDevice(Record(BRIDGE, 0x0AF7, 0xFFA0, 0x0001, 3));
    // The child reports through its exit code, because a failed EXPECT inside it would not count
    // in the parent. Code 0 means that both watchers had a handle, that stopping closed both and
    // that a later start opened none. _Exit leaves without running static destructors.
    EXPECT_EXIT(
        {
            HIDPP20BuildTarget bridge;
            bridge.path = BRIDGE;
            StartLogitechHIDPP20ReceiverWatcher(Target(), 0, 0, false);
            StartLogitechHIDPP20ReceiverWatcher(bridge, 2, 0x51, false);
            bool ok = FakeHid::OpenHandles(RECEIVER) == 1 && FakeHid::OpenHandles(BRIDGE) == 1;
            StopLogitechHIDPP20ReceiverWatchers();
            StartLogitechHIDPP20ReceiverWatcher(Target(), 0, 0, false);
            ok = ok && FakeHid::OpenHandles(RECEIVER) == 0 && FakeHid::OpenHandles(BRIDGE) == 0 &&
                 !IsLogitechHIDPP20WatchingEnabled();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogitechHIDPP20PairingReads, SimulatedReceiverPagesReadByteExact)
{
    struct Case
    {
        const char*          name;
        uint8_t              length;
        std::vector<uint8_t> bytes;
        std::string          expected;
    };
    // Trailing spaces and zero bytes are cut, so eight bytes give "G502". A control byte within
    // the stated length, or a length of 15 when the page holds 14 characters, rejects the whole
    // name and does not shorten it.
    const Case cases[] = {
        {"padded name", 8, {'G', '5', '0', '2', ' ', ' ', 0x00, 0x00}, "G502"},
        {"control byte", 4, {'G', 0x07, '0', '2'}, ""},
        {"length past the page", 15, std::vector<uint8_t>(14, 'A'), ""},
    };
    FakeClock clock;
    FakeHid::Reset();
    FakeHid::SetTimedReads();
    AddReceiverNode(RECEIVER);
    HidppSim::Receiver r(RECEIVER);
    r.Pair(1, 0x4099, {0x00, 0x00, 0x00, 0x00}, "");
    r.Pair(2, 0x409A, {0xDE, 0xAD, 0x00, 0x0F}, "");
    FakeHid::VirtualDevice first = Record(RECEIVER, 0xC547, 0xFF00, 0x0002, 2);
    hid_device_info        info  = FakeHid::InfoOf(first);
    std::map<uint8_t, hid_device*> endpoints = OpenLogitechUsageEndpoints(&info);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaces the name page of the same slot, so each case must be read anew from the
        // receiver.
        r.SetNamePage(1, c.length, c.bytes);
        EXPECT_EQ(ReadPairingName(endpoints, 1), c.expected);
    }
    EXPECT_EQ(ReadPairingSerial(endpoints, 1), "");
    // Every byte gives two hex digits, so the zeros inside DE AD 00 0F are kept.
    EXPECT_EQ(ReadPairingSerial(endpoints, 2), "DEAD000F");
    std::map<uint16_t, uint8_t> slots;
    // The return value is the number of paired devices, and slots is filled with product id to
    // slot number, so two devices with the same product id would share one entry.
    EXPECT_EQ(get_Wireless_Device(endpoints, 0xC547, slots), 2);
    EXPECT_EQ(slots, (std::map<uint16_t, uint8_t>{{0x4099, 1}, {0x409A, 2}}));
    const std::vector<std::string> traffic = r.RegisterTraffic();
    // Looks for this one request among the recorded traffic, so the number and order of the others
    // do not matter.
    EXPECT_NE(std::find(traffic.begin(), traffic.end(), "80 00 00 01 00"), traffic.end());
    for(const auto& [usage, handle] : endpoints)
    {
        hid_close(handle);
    }
    FakeHid::Reset();
}
}
