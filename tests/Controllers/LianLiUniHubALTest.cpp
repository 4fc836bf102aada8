/*
 * Covers a fan hub that is driven over HID or over USB depending on the firmware named in its
 * product string. The first fixture detects one HID adapter and compares its reports, which go out
 * for each ring as fan count, colours and effect. The detection fixture runs whole detection
 * passes and checks which route a hub takes: firmware v1.7 gets a HID adapter, while v1.0
 * registers a plain detector that finds the hub over USB. That detector must be registered once,
 * however many hubs ask for it, even when they arrive while a pass is running.
 */
#include "AdapterHelpers.h"
#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeLibusb.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "UsbTraffic.h"

#include "Controllers/LianLiUniHubALController/LianLiUniHubALController.h"
#include "Controllers/LianLiUniHubALController/LianLiUniHubALControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const PATH = "/dev/hidraw5";
const char* const NAME = "Lian Li Uni Hub - AL";

// The firmware is the tail of the product string, and it alone decides the route in the detection
// tests. A second path allows two hubs at once.
FakeHid::VirtualDevice ALHub(const std::wstring& firmware = L"v1.7", const std::string& path = PATH)
{
    FakeHid::VirtualDevice v{path, 0x0CF2, 0xA101};
    v.interface_number = 1;
    v.usage_page       = 0xFF72;
    v.usage            = 0xA1;
    v.product_string   = L"UNI HUB-AL-" + firmware;
    v.serial_number    = L"AL-0042";
    return v;
}

// LEDs numbered first..last in red, as they go on the wire (red, blue, green).
std::string Reds(int first, int last)
{
    std::string out;
    for(int i = first; i <= last; i++)
    {
        char b[16];
        // Each LED's red value is its own number, so a misplaced LED can be read straight from the
        // bytes.
        std::snprintf(b, sizeof(b), "%s%02x 00 00", out.empty() ? "" : " ", i);
        out += b;
    }
    return out;
}

// The index is twice the channel plus the ring, 0 for inner and 1 for outer: channel 1's inner
// ring is 2 and gives byte 12. Nothing is trimmed here, so callers leave trailing zeros out
// themselves.
std::string Effect(int channel_ring, const std::string& bytes)
{
    char b[8];
    std::snprintf(b, sizeof(b), "%02x", 0x10 + channel_ring);
    return "output e0 " + std::string(b) + " " + bytes + " /65";
}

// Uses the same channel and ring index on top of 0x30. The length of 146 is 2 header bytes plus 48
// LEDs of 3 bytes, the outer rings of four fans. Trimming lets callers pass whole black LEDs.
std::string Colors(int channel_ring, const std::string& bytes)
{
    char b[8];
    std::snprintf(b, sizeof(b), "%02x", 0x30 + channel_ring);
    return TrimTrailingZeroBytes("output e0 " + std::string(b) + (bytes.empty() ? "" : " " + bytes) + " /146");
}

// The channel is counted from 1 on the wire. Both numbers are written as one digit, which is
// enough for four channels of up to four fans.
std::string FanCount(int channel, int fans)
{
    return "output e0 10 40 0" + std::to_string(channel + 1) + " 0" + std::to_string(fans) + " /65";
}

class LianLiUniHubALTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    void Make()
    {
        // Tests call this once per case, so the previous adapter is released before the hub is
        // detected again.
        dev.reset();
        dev = DetectOnFake(DetectLianLiUniHubALControllers, ALHub(), NAME);
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
    }

    std::vector<std::string> Traffic(const std::function<void(RGBController&)>& act)
    {
        FakeHid::ClearReports();
        // Sleeps are cleared together with the reports, so a later count of waits covers this
        // action only.
        clock.ClearSleeps();
        act(*dev);
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    FakeClock                      clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(LianLiUniHubALTest, IdentityModesAndZones)
{
    Make();
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetDescription(), "Lian Li Uni Hub - AL");
    EXPECT_EQ(dev->GetVersion(), "v1.7");
    EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
    EXPECT_EQ(dev->GetSerial(), "AL-0042");
    const ModeRow modes[] = {
        {"Custom", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, MODE_DIRECTION_LEFT, 0, 0, 0},
        {"Rainbow Wave", 40, 0x13, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Rainbow Morph", 53, 0x11, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Static Color", 1, 0x50, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 0, 0},
        {"Breathing", 2, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Taichi", 44, 0x53, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"ColorCycle", 43, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Runway", 26, 0x51, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Meteor", 25, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Warning", 45, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Voice", 46, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"SpinningTeacup", 56, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Tornado", 54, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Mixing", 47, 0x51, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Stack", 48, 0x53, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Staggered", 55, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Tide", 49, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Scan", 50, 0x51, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
        {"Contest", 51, 0x53, 0, 2, 3, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 0, 4, 3},
    };
    ExpectModeRows(dev->modes, modes);
    // Minimum, maximum and value in the order of the mode rows. Only "Custom" has the finer range
    // up to 50; the others have five steps.
    const BrightnessRow brightness[] = {{0, 50, 37}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3},
                                        {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3},
                                        {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}};
    ExpectModeBrightness(dev->modes, brightness);
    EXPECT_EQ(dev->zones[0].leds_max, 80u);
    // Make has cleared the reports of detection, and reading the identity and modes adds none.
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

TEST_F(LianLiUniHubALTest, DirectColoursRingsWhiteLimitAndScale)
{
    Make();
    // 25 LEDs at full brightness: fan 1's two rings, then fan 2's inner ring.
    std::vector<std::string> ramp = Traffic([](RGBController& d) {
        // 25 LEDs are rounded up to two fans, the second one only partly filled.
        d.ResizeZone(0, 25);
        d.modes[0].brightness = 50;
        for(uint32_t i = 0; i < 25; i++)
        {
            d.SetColor(i, ToRGBColor(i + 1, 0, 0));
        }
        d.UpdateLEDs();
    });
    // A fan's first 8 LEDs are its inner ring and the next 12 its outer one. LEDs 1 to 8 and 21 to
    // 25 therefore share the inner report, and 9 to 20 make up the outer one, where the second fan
    // stays black.
    EXPECT_EQ(ramp, (std::vector<std::string>{FanCount(0, 2), Colors(0, Reds(1, 8) + " " + Reds(21, 25)),
                                              Effect(0, "01 02"), FanCount(0, 2), Colors(1, Reds(9, 20)),
                                              Effect(1, "01 02")}));
    // One wait per report.
    EXPECT_EQ(clock.Sleeps().size(), 6u);

    // An even grey above 99 is brought down to 99 99 99, and the adapter's own colour changes with
    // it. Brightness scaling is applied only to what is sent: 255 * 0.74 = 188.7 is cut to 188,
    // bc, while the stored colour stays ff.
    struct Case
    {
        const char* what;
        rgb_color   color;
        uint32_t    brightness;
        std::string sent;
        rgb_color   kept;
    } cases[] = {
        {"white is limited and kept limited", 0xFFFFFF, 50, "99 99 99", 0x999999},
        {"an even grey of 9A is limited", 0x9A9A9A, 50, "99 99 99", 0x999999},
        {"99 itself is not", 0x999999, 50, "99 99 99", 0x999999},
        {"white with one channel at FE is not", ToRGBColor(0xFF, 0xFF, 0xFE), 50, "ff fe ff", ToRGBColor(0xFF, 0xFF, 0xFE)},
        {"the default 37 of 50 scales by 0.74", ToRGBColor(0xFF, 0, 0), 37, "bc", ToRGBColor(0xFF, 0, 0)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make();
        std::vector<std::string> t = Traffic([&](RGBController& d) {
            // Zone 0 is still empty, so the single LED of zone 1 is colour 0 of the device, and
            // its inner ring has index 2.
            d.ResizeZone(1, 1);
            d.modes[0].brightness = c.brightness;
            d.SetAllColors(c.color);
            d.UpdateLEDs();
        });
        ASSERT_EQ(t.size(), 6u);
        EXPECT_EQ(t[1], Colors(2, c.sent));
        EXPECT_EQ(dev->GetColor(0), c.kept);
    }

    // A zone sized past the four fans is held to 80 LEDs.
    Make();
    std::vector<std::string> big = Traffic([](RGBController& d) {
        d.ResizeZone(3, 90);
        d.SetAllColors(ToRGBColor(1, 1, 1));
        d.UpdateLEDs();
    });
    EXPECT_EQ(dev->zones[3].leds_count, 80u);
    ASSERT_EQ(big.size(), 6u);
    // The 90 LEDs asked for would need five fans; after the cut to 80 the report says four.
    EXPECT_EQ(big[0], FanCount(3, 4));

    // The protocol object holds any count it is handed to the four fans too.
    dev.reset();
    LianLiUniHubALController hub(hid_open_path(PATH), PATH, 0xA101, NAME);
    std::vector<rgb_color>   colors(90, ToRGBColor(2, 2, 2));
    FakeHid::ClearReports();
    hub.SetChannelLEDs(0, colors.data(), colors.size(), 1.0f);
    std::vector<std::string> held = HidTraffic(PATH);
    ASSERT_EQ(held.size(), 6u);
    EXPECT_EQ(held[0], FanCount(0, 4));
    // Report 4 is the outer ring's colours. Four fans of 12 LEDs make 48, which fills the report
    // to its last byte.
    EXPECT_EQ(held[4], Colors(1, RepeatBytes(48, "02 02 02").substr(1)));
    // Entries past the 80th are left as they were in the caller's buffer.
    EXPECT_EQ(colors[85], ToRGBColor(2, 2, 2));
}

TEST_F(LianLiUniHubALTest, FailedWritesGoOnUnlogged)
{
    Make();
    LogRecorder log;
    // Makes all six writes of a one-LED update fail. Six waits afterwards show that the sequence
    // runs to its end instead of stopping at the first failure.
    FakeHid::FailNext(PATH, FakeHid::Report::Write, -1, 6);
    Traffic([](RGBController& d) {
        d.ResizeZone(0, 1);
        d.UpdateLEDs();
    });
    EXPECT_EQ(clock.Sleeps().size(), 6u);
    EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING), 0u);
}

TEST_F(LianLiUniHubALTest, HardwareEffects)
{
    // Four mode colours as they appear on the wire, with green and blue changed over: A is red 1,
    // green 2, blue 3.
    const std::string A = "01 03 02", B = "04 06 05", C = "07 09 08", D = "0a 0c 0b";
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for(int i = 0; i < n; i++)
        {
            out += (i ? " " : "") + s;
        }
        return out;
    };
    // Speeds 0, 3 and 4 appear as 02, ff and fe, and brightnesses 0, 3 and 4 as 08, 01 and 00.
    // Static Color also scales its colours: 255 * 0.75 = 191.25 is cut to 191, bf. It fills both
    // rings, whereas Rainbow Wave and Tornado send the inner ring alone. Effects count whole fans
    // only, so 39 LEDs are one fan here, although 25 LEDs count as two in a direct update.
    struct Case
    {
        const char*              what;
        const char*              mode;
        uint32_t                 leds;
        uint32_t                 brightness, speed, direction;
        std::vector<rgb_color>   colors;
        std::vector<std::string> traffic;
    } cases[] = {
        {"Static Color at 3: colours by 0.75, code 01, both rings", "Static Color", 20, 3, 0, 0,
         {ToRGBColor(0xFF, 0, 0), 0, 0, 0},
         {FanCount(0, 1), Colors(0, repeat("bf 00 00", 8)), Effect(0, "01 02 00 01"), FanCount(0, 1),
          Colors(1, repeat("bf 00 00", 12)), Effect(1, "01 02 00 01")}},
        {"Static Color at 4: full colours, code 00", "Static Color", 20, 4, 0, 0, {0xFFFFFF},
         {FanCount(0, 1), Colors(0, repeat("99 99 99", 8)), Effect(0, "01 02"), FanCount(0, 1),
          Colors(1, repeat("99 99 99", 12)), Effect(1, "01 02")}},
        {"Static Color at 0: black, code 08", "Static Color", 20, 0, 0, 0, {ToRGBColor(0xFF, 0, 0)},
         {FanCount(0, 1), Colors(0, ""), Effect(0, "01 02 00 08"), FanCount(0, 1), Colors(1, ""),
          Effect(1, "01 02 00 08")}},
        {"Rainbow Wave at speed 0", "Rainbow Wave", 20, 3, 0, 0, {},
         {FanCount(0, 1), Colors(0, ""), Effect(0, "28 02 00 01")}},
        {"Rainbow Wave at speed 4, direction Right", "Rainbow Wave", 39, 3, 4, 1, {},
         {FanCount(0, 1), Colors(0, ""), Effect(0, "28 fe 01 01")}},
        {"Tornado: ABCD four times on the inner ring only", "Tornado", 80, 3, 3, 0,
         {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9), ToRGBColor(10, 11, 12)},
         {FanCount(0, 4), Colors(0, repeat(A + " " + B + " " + C + " " + D, 4)), Effect(0, "36 ff 00 01")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make();
        std::vector<std::string> t = Traffic([&](RGBController& d) {
            d.ResizeZone(0, c.leds);
            // The mode's settings are filled in before it is made active, because activating it is
            // what sends the reports.
            int m                 = ModeIndex(d, c.mode);
            d.modes[m].brightness = c.brightness;
            d.modes[m].speed      = c.speed;
            d.modes[m].direction  = c.direction;
            d.modes[m].colors     = c.colors;
            d.SetActiveMode(m);
        });
        EXPECT_EQ(t, c.traffic);
    }

    // An empty channel is passed over and the next one still gets the effect;
    // "Custom" sends no mode at all.
    Make();
    std::vector<std::string> skip = Traffic([](RGBController& d) {
        d.ResizeZone(1, 20);
        d.SetActiveMode(ModeIndex(d, "Rainbow Morph"));
    });
    // Channel 0 leaves no trace, not even a fan count. Zone 1's inner ring has index 2, and
    // Rainbow Morph's value 53 is 35 in hex.
    EXPECT_EQ(skip, (std::vector<std::string>{FanCount(1, 1), Colors(2, ""), Effect(2, "35 ff 00 01")}));
    EXPECT_TRUE(Traffic([](RGBController& d) { d.SetActiveMode(0); }).empty());
}

// The base fixture supplies the detection manager, the registered records and RunPass. This class
// adds the fake USB side, which v1.0 hubs need.
class LianLiUniHubALDetectionTest : public HIDFamilyDetectionTest<&DetectLianLiUniHubALControllers>
{
protected:
    void SetUp() override
    {
        HIDFamilyDetectionTest::SetUp();
        FakeUsb::Reset();
    }
    void TearDown() override
    {
        // The base fixture is taken down first, while the USB hubs are still in place.
        HIDFamilyDetectionTest::TearDown();
        FakeUsb::Reset();
    }

    // Counts entries rather than testing for one, so that a detector registered twice is noticed.
    size_t PlainRecordsNamed(const std::string& name)
    {
        return static_cast<size_t>(
            std::count(dm->device_detector_strings.begin(), dm->device_detector_strings.end(), name));
    }

    void AddUsbHub(uint8_t port)
    {
        // Has the same vendor and product id as the HID hub, since it stands for the same device
        // seen over USB. The port tells several hubs apart by location.
        FakeUsb::VirtualUsbDevice v;
        v.vendor_id  = 0x0CF2;
        v.product_id = 0xA101;
        v.port       = port;
        FakeUsb::AddDevice(v);
    }

    std::vector<std::string> Descriptions()
    {
        return ControllerTexts([](RGBController& c) { return c.GetDescription(); });
    }
};

TEST_F(LianLiUniHubALDetectionTest, RegistrationAndFirmwareGate)
{
    const HIDRegistration ROWS[] = {{NAME, 0x0CF2, 0xA101, 1, 0xFF72, 0xA1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));

    // The firmware text has to match exactly: v1.8 and a capital V get neither a HID adapter nor a
    // plain record. For v1.0 the record appears but no adapter, because no USB hub has been added
    // in this test.
    struct Case
    {
        std::wstring firmware;
        size_t       hid_adapters;
        size_t       plain_records;
    } cases[] = {
        {L"v1.7", 1, 0},
        {L"v1.8", 0, 0},
        {L"V1.7", 0, 0},
        {L"v1.0", 0, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.firmware.begin(), c.firmware.end()));
        // Removes the previous case's adapters and hub, so that the counts below belong to one
        // firmware each.
        dm->Cleanup();
        FakeHid::Reset();
        FakeHid::AddDevice(ALHub(c.firmware));
        RunPass();
        EXPECT_EQ(Descriptions(), std::vector<std::string>(c.hid_adapters, "Lian Li Uni Hub - AL"));
        // A hub that is turned away must not leave its HID handle open.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), static_cast<int>(c.hid_adapters));
        EXPECT_EQ(PlainRecordsNamed(NAME), c.plain_records);
    }
}

TEST_F(LianLiUniHubALDetectionTest, FirmwareOneZeroHubsAreDrivenOverUsb)
{
    // Two hubs ask for the same detector, which is then expected to find both USB hubs in a single
    // run.
    FakeHid::AddDevice(ALHub(L"v1.0", "/dev/hidraw5"));
    FakeHid::AddDevice(ALHub(L"v1.0", "/dev/hidraw6"));
    AddUsbHub(1);
    AddUsbHub(2);
    RunPass();
    // Registered once, and run in the pass that registered it.
    EXPECT_EQ(PlainRecordsNamed(NAME), 1u);
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Lian Li Uni Hub - AL v1.0", "Lian Li Uni Hub - AL v1.0"}));
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{NAME, NAME}));

    // In the second pass both HID hubs are still present and ask again, and the count must stay at
    // one.
    dm->Cleanup();
    RunPass();
    EXPECT_EQ(PlainRecordsNamed(NAME), 1u);
    EXPECT_EQ(ControllerLocations(), (std::vector<std::string>{"USB: 1", "USB: 2"}));
}

TEST_F(LianLiUniHubALDetectionTest, HubPluggedInWhileAPassWalksThePlainDetectors)
{
    // Shared between the test and the thread that runs the detector: entered says that the walk
    // has reached it, and release lets it go on.
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    dm->RegisterDeviceDetector(
        "Slow plain detector",
        [&] {
            entered = true;
            // Holds the walk here until release is set. The limit of BACKSTOP_MS rounds ends the
            // wait if that never happens, so a broken run fails instead of hanging.
            for(int i = 0; i < BACKSTOP_MS && !release; i++)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return DetectedControllers{};
        },
        true);
    AddUsbHub(4);

    dm->BeginDetection();
    for(int i = 0; i < BACKSTOP_MS && !entered; i++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without this the hubs might arrive before the walk has started, and the test would no longer
    // cover the overlap.
    ASSERT_TRUE(entered);
    FakeHid::PlugIn(ALHub(L"v1.0"));
    FakeHid::PlugIn(ALHub(L"v1.0", "/dev/hidraw6"));
    // The walk goes on while the arrivals register their detector.
    release = true;
    // Arrivals and the pass have to be finished before the records are counted.
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    dm->WaitForDetection();
    EXPECT_EQ(PlainRecordsNamed(NAME), 1u);

    dm->Cleanup();
    // A clean pass over the same devices. The slow detector returns at once as release is still
    // true, and the one USB hub gives one adapter although two HID hubs asked for the detector.
    RunPass();
    EXPECT_EQ(PlainRecordsNamed(NAME), 1u);
    EXPECT_EQ(ControllerLocations(), (std::vector<std::string>{"USB: 4"}));
}
