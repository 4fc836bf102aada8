#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"

#include "Controllers/CougarController/CougarControllerDetect.h"
#include "Controllers/CougarController/CougarKeyboardController.h"
#include "Controllers/CougarController/CougarTables.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using namespace std::chrono_literals;

const char* KEYBOARD_PATH = "/dev/hidraw20";
const char* MOUSE_PATH    = "/dev/hidraw21";

const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{KEYBOARD_PATH, 0x060B, 0x7010};
    v.interface_number = 3;
    v.serial_number    = L"EVO-1";
    return v;
}();
const FakeHid::VirtualDevice MOUSE = [] {
    FakeHid::VirtualDevice v{MOUSE_PATH, 0x12CF, 0x0412};
    v.serial_number = L"ST-2";
    return v;
}();

const char* KEYBOARD_NAME = "Cougar 700K EVO Gaming Keyboard";
const char* MOUSE_NAME    = "Cougar Revenger ST";

class CougarDetectionTest
    : public HIDFamilyDetectionTest<&DetectCougarKeyboardControllers, &DetectCougarRevengerSTControllers>
{
};

// Frame f's entry n: key code, red, green, blue.
std::vector<uint8_t> Entry(const std::vector<uint8_t>& frame, std::size_t n)
{
    return {frame.begin() + 9 + 4 * n, frame.begin() + 13 + 4 * n};
}

std::vector<int> Markers(const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<int> out;
    for(const std::vector<uint8_t>& f : frames)
    {
        out.push_back(f[8]);
    }
    return out;
}

// The mouse's register writes as "address=value", commits as "commit".
std::vector<std::string> RegisterWrites(const std::string& path)
{
    std::vector<std::string> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind != FakeHid::Report::Feature || r.bytes.size() < 7)
        {
            continue;
        }
        if(r.bytes[2] == 0x03)
        {
            out.push_back("commit");
            continue;
        }
        char line[16];
        std::snprintf(line, sizeof(line), "%04x=%02x", r.bytes[4] | (r.bytes[5] << 8), r.bytes[6]);
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Only(const std::vector<std::string>& writes, const std::vector<std::string>& addresses)
{
    std::vector<std::string> out;
    for(const std::string& w : writes)
    {
        for(const std::string& a : addresses)
        {
            if(w.rfind(a + "=", 0) == 0)
            {
                out.push_back(w);
            }
        }
    }
    return out;
}
}

TEST(CougarKeyboardTest, IdentityAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {KEYBOARD_NAME, "Cougar", "Cougar Keyboard Device", "", "EVO-1", "HID: /dev/hidraw20",
                          DEVICE_TYPE_KEYBOARD});
    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Keyboard");
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.leds_count, 113u);
    ASSERT_EQ(z.matrix_map.map.size(), 6u * 23u);
    EXPECT_EQ(z.matrix_map.map[22], 19u);            // Media Mute, top right
    EXPECT_EQ(z.matrix_map.map[5 * 23], 112u);       // G5, bottom left
    EXPECT_EQ(dev->GetLEDName(112), "Key: G5");
    EXPECT_EQ(dev->leds[112].value, 112u);
    EXPECT_TRUE(HidTraffic(KEYBOARD_PATH).empty());
    // Speeds run downward, 10 the slowest.
    const ModeRow modes[] = {
        {"Direct", 11, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 1, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Spectrum Cycle", 2, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 10, 1, 5},
        {"Reactive", 3, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Wave", 4, 0x1D7, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Ripple", 5, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Star", 6, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Scan", 7, 0x1DF, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Rhythm", 8, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Rain", 9, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Snake", 10, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 10, 1, 5},
        {"Off", 12, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    EXPECT_EQ(dev->modes[1].brightness, 100u);
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarKeyboardTest, FullUpdateIsNineFramesWithStaleEntriesInTheLast)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME);
    ASSERT_NE(dev, nullptr);
    for(uint32_t i = 0; i < 113; i++)
    {
        dev->SetColor(i, ToRGBColor(i, 0x40, 0x80));
    }
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    const std::vector<std::vector<uint8_t>> frames = OutputReports(KEYBOARD_PATH);
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(Markers(frames), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 3}));
    for(const std::vector<uint8_t>& f : frames)
    {
        ASSERT_EQ(f.size(), 65u);
        EXPECT_EQ(Hex({f.begin(), f.begin() + 8}), "00 14 2c 0b 00 ff 64 00");    // Direct in every frame
    }
    EXPECT_EQ(Hex(Entry(frames[0], 0)), "00 00 40 80");    // Escape
    // The last frame: G5 (code 151), then LEDs 99 to 111 again from the frame before.
    EXPECT_EQ(Hex(Entry(frames[8], 0)), "97 70 40 80");
    for(std::size_t n = 1; n < 14; n++)
    {
        EXPECT_EQ(Entry(frames[8], n), Entry(frames[7], n)) << n;
        EXPECT_EQ(Entry(frames[8], n)[0], COUGAR_700K_EVO_KEYS[98 + n].code) << n;
    }
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(9, 1ms));
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarKeyboardTest, FrameMarkersFollowTheColourCount)
{
    struct Case
    {
        std::size_t      colors;
        std::vector<int> markers;
    };
    const Case cases[] = {{28, {1, 2}}, {15, {1, 3}}, {14, {1}}, {5, {3}}, {0, {}}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.colors);
        FakeClock clock;
        FakeHid::Reset();
        FakeHid::AddDevice(KEYBOARD);
        CougarKeyboardController controller(hid_open_path(KEYBOARD_PATH), KEYBOARD_PATH, KEYBOARD_NAME);
        controller.SetLEDs(std::vector<rgb_color>(c.colors, ToRGBColor(1, 2, 3)));
        EXPECT_EQ(Markers(OutputReports(KEYBOARD_PATH)), c.markers);
    }
    FakeHid::Reset();
}

TEST(CougarKeyboardTest, ModeReports)
{
    FakeClock clock;
    const TrafficCase cases[] = {
        {"Direct sends no mode report", [](RGBController& d) { SelectMode(d, 0); }, {}},
        {"Static with its colour", [](RGBController& d) {
             d.SetModeColor(1, 0, ToRGBColor(1, 2, 3));
             SelectMode(d, 1);
         },
         {"output 00 14 2c 00 00 00 64 00 04 00 01 02 03 /65"}},
        {"Wave fades its one colour over five positions", [](RGBController& d) {
             d.SetModeColor(5, 0, ToRGBColor(0, 200, 100));
             SelectMode(d, 5);
         },
         {"output 00 14 2c 04 00 05 64 00 04 02 05 14 00 c8 64 28 00 64 32 3c 00 19 0c 50 00 64 32 64 00 c8 64 /65"}},
        {"Wave in random colour sends its stored colour at 100", [](RGBController& d) {
             d.SetModeColor(5, 0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetModeColorMode(5, MODE_COLORS_RANDOM);
             SelectMode(d, 5);
         },
         {"output 00 14 2c 04 00 05 64 02 04 02 01 64 11 22 33 /65"}},
        {"Spectrum Cycle", [](RGBController& d) { SelectMode(d, 3); }, {"output 00 14 2c 02 00 05 64 01 04 /65"}},
        {"Scan going vertical at speed 1, brightness 50", [](RGBController& d) {
             d.SetModeDirection(8, MODE_DIRECTION_VERTICAL);
             d.SetModeSpeed(8, 1);
             d.SetModeBrightness(8, 50);
             d.SetModeColor(8, 0, ToRGBColor(9, 8, 7));
             SelectMode(d, 8);
         },
         {"output 00 14 2c 07 00 01 32 00 0c 00 01 64 09 08 07 /65"}},
        {"Rhythm in random colour", [](RGBController& d) {
             d.SetModeColorMode(9, MODE_COLORS_RANDOM);
             d.SetModeColor(9, 0, ToRGBColor(4, 5, 6));
             SelectMode(d, 9);
         },
         {"output 00 14 2c 08 00 05 64 02 04 00 04 05 06 /65"}},
        {"Off is the bare report", [](RGBController& d) { SelectMode(d, 12); }, {"output 00 14 2c 0c 00 00 00 00 04 /65"}},
    };
    ExpectTrafficTable(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME, cases);
}

TEST(CougarKeyboardTest, SaveWrapsTheModeReport)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME);
    ASSERT_NE(dev, nullptr);
    dev->SetModeColor(1, 0, ToRGBColor(1, 2, 3));
    SelectMode(*dev, 1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    clock.ClearSleeps();
    dev->SaveMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(KEYBOARD_PATH),
              (std::vector<std::string>{"output 00 12 02 /65", "output 00 14 00 00 00 01 /65",
                                        "output 00 14 2c 00 00 00 64 00 04 00 01 02 03 /65", "output 00 12 03 /65"}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{10ms, 150ms, 10ms}));
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarRevengerSTTest, IdentityZonesAndStart)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {MOUSE_NAME, "Cougar", "Cougar Revenger ST Device", "", "ST-2", "HID: /dev/hidraw21",
                          DEVICE_TYPE_MOUSE});
    ASSERT_EQ(dev->zones.size(), 3u);
    EXPECT_EQ(dev->zones[1].name, "Mouse wheel");
    EXPECT_EQ(dev->GetLEDName(2), "LED 3");
    const ModeRow modes[] = {
        {"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 2, 0x51, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, 0, 15, 0, 0},
        {"Swift", 4, 0x51, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, 0, 47, 0, 0},
        {"Flow", 3, 0x53, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 15, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    EXPECT_EQ(dev->modes[0].brightness, 255u);
    EXPECT_EQ(dev->modes[1].brightness_max, 0u);
    // Every area to direct mode before the adapter exists.
    EXPECT_EQ(RegisterWrites(MOUSE_PATH), (std::vector<std::string>{"0177=01", "0055=01", "00e6=01"}));
    EXPECT_EQ(HidTraffic(MOUSE_PATH)[0], "feature 00 c4 0f 00 77 01 01 /9");
    dev.reset();
    FakeHid::Reset();
}

TEST(CougarRevengerSTTest, Traffic)
{
    struct Case
    {
        const char*                          what;
        std::function<void(RGBController&)>  act;
        std::vector<std::string>             addresses;    // empty: every write
        std::vector<std::string>             writes;
    };
    const Case cases[] = {
        {"a colour update is four writes per area and no commit", [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         {},
         {"0179=11", "017a=22", "017b=33", "0178=ff", "0057=11", "0058=22", "0059=33", "0056=ff", "00e8=11",
          "00e9=22", "00ea=33", "00e7=ff"}},
        {"Breathing on the logo crosses into 0x01xx", [](RGBController& d) {
             d.SetModeColor(2, 3, ToRGBColor(0xA1, 0xA2, 0xA3));
             d.SetModeBrightness(2, 0x80);
             SelectMode(d, 2);
         },
         {"00e6", "00f4", "00f5", "00f6", "00f3", "00f7", "00fb", "00ff", "0100", "0101", "0102", "0103", "0107",
          "010b", "010e"},
         {"00e6=02", "00f4=00", "00f5=00", "00f6=00", "0100=a1", "0101=a2", "0102=a3", "010e=00", "00f3=80",
          "00f7=80", "00fb=80", "00ff=80", "0103=80", "0107=80", "010b=80"}},
        {"Swift speed on the bottom is 3 x speed + 3", [](RGBController& d) {
             d.SetModeSpeed(3, 10);
             SelectMode(d, 3);
         },
         {"01ad", "008b", "011c"},
         {"01ad=21", "008b=0a", "011c=0a"}},
        {"Flow to the right switches the wheel off", [](RGBController& d) {
             d.SetModeDirection(4, MODE_DIRECTION_RIGHT);
             SelectMode(d, 4);
         },
         {"0177", "0055", "00e6"},
         {"0177=0b", "0055=00", "00e6=0b"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME);
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::vector<std::string> writes = RegisterWrites(MOUSE_PATH);
        EXPECT_EQ(c.addresses.empty() ? writes : Only(writes, c.addresses), c.writes);
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(CougarRevengerSTTest, EffectColoursAreTwentyNineWritesAndACommitPerArea)
{
    struct Case
    {
        int         mode;
        uint32_t    direction;
        std::size_t reports;    // mode writes, 29 writes and a commit per area
        std::size_t commits;
    };
    const Case cases[] = {{2, MODE_DIRECTION_LEFT, 3 * 31, 3}, {4, MODE_DIRECTION_RIGHT, 3 + 2 * 30, 2}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME);
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
        dev->SetModeDirection(c.mode, c.direction);
        SelectMode(*dev, c.mode);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::vector<std::string> writes = RegisterWrites(MOUSE_PATH);
        EXPECT_EQ(writes.size(), c.reports);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "commit"), static_cast<long>(c.commits));
        EXPECT_EQ(writes.back(), "commit");
        dev.reset();
    }
    FakeHid::Reset();
}

TEST_F(CougarDetectionTest, RegistrationsFindBothDevices)
{
    const HIDRegistration rows[] = {
        {KEYBOARD_NAME, 0x060B, 0x7010, 3, 0xFF00, 0x0001},
        {MOUSE_NAME, 0x12CF, 0x0412, 0, 0x0001, 0x0002},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), (std::vector<std::string>{KEYBOARD_NAME, MOUSE_NAME}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{KEYBOARD_NAME, MOUSE_NAME}));
}

TEST(CougarTest, UnopenableDevicesGiveNothing)
{
    EXPECT_EQ(DetectOnFake(DetectCougarKeyboardControllers, KEYBOARD, KEYBOARD_NAME, true), nullptr);
    EXPECT_EQ(DetectOnFake(DetectCougarRevengerSTControllers, MOUSE, MOUSE_NAME, true), nullptr);
    FakeHid::Reset();
}
