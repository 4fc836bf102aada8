#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "ManualClock.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/HyperXKeyboardController/HyperXAlloyElite/HyperXAlloyEliteController.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyElite/HyperXAlloyEliteControllerDetect.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyElite2/HyperXAlloyElite2Controller.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyElite2/HyperXAlloyElite2ControllerDetect.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyFPS/HyperXAlloyFPSController.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyFPS/HyperXAlloyFPSControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw5";

// The Alloy Elite RGB's key LEDs in LED order (the Alloy FPS RGB has the same).
const std::vector<std::string> ELITE_KEY_NAMES = {
    "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control", "Key: F12",
    "Key: =", "Key: F9", "Key: 9", "Key: O", "Key: L", "Key: ,", "Key: Menu", "Key: Enter (ISO)",
    "Key: Left Arrow", "Key: F1", "Key: 1", "Key: Q", "Key: A", "Key: \\ (ISO)", "Key: Left Windows",
    "Key: Print Screen", "Key: F10", "Key: 0", "Key: P", "Key: ;", "Key: .", "Key: Enter", "Key: Down Arrow",
    "Key: F2", "Key: 2", "Key: W", "Key: S", "Key: Z", "Key: Left Alt", "Key: Scroll Lock", "Key: Backspace",
    "Key: F11", "Key: -", "Key: [", "Key: '", "Key: /", "Key: Right Arrow", "Key: F3", "Key: 3", "Key: E",
    "Key: D", "Key: X", "Key: Pause/Break", "Key: Delete", "Key: Number Pad 7", "Key: Num Lock",
    "Key: Number Pad 6", "Key: F4", "Key: 4", "Key: R", "Key: F", "Key: C", "Key: Space", "Key: Insert",
    "Key: End", "Key: Number Pad 8", "Key: Number Pad /", "Key: Number Pad 1", "Key: F5", "Key: 5", "Key: T",
    "Key: G", "Key: V", "Key: Home", "Key: Page Down", "Key: Number Pad 9", "Key: Number Pad *",
    "Key: Number Pad 2", "Key: F6", "Key: 6", "Key: Y", "Key: H", "Key: B", "Key: Page Up", "Key: Right Shift",
    "Key: Number Pad -", "Key: Number Pad 3", "Key: F7", "Key: 7", "Key: U", "Key: J", "Key: N", "Key: Right Alt",
    "Key: ]", "Key: Right Control", "Key: Number Pad 4", "Key: Number Pad +", "Key: Number Pad 0", "Key: F8",
    "Key: 8", "Key: I", "Key: K", "Key: M", "Key: Right Windows", "Key: \\ (ANSI)", "Key: Up Arrow",
    "Key: Number Pad 5", "Key: Number Pad Enter", "Key: Number Pad .",
};

const char* const ELITE_MATRIX[] = {
    "0 . 16 30 44 54 . 65 75 84 95 . 8 23 38 6 22 36 49 . . . .",
    "1 17 31 45 55 66 76 85 96 9 24 . 39 7 37 . 60 70 80 52 63 73 82",
    "2 . 18 32 46 56 . 67 77 86 97 10 25 40 90 101 50 61 71 51 62 72 93",
    "3 . 19 33 47 57 . 68 78 87 98 11 26 41 28 14 . . . 92 103 53 .",
    "4 20 34 48 58 69 . 79 . 88 99 12 27 42 81 . . 102 . 64 74 83 104",
    "5 21 35 . . . . 59 . . . . 89 100 13 91 15 29 43 94 . 105 .",
};

// A report of `size` bytes: `head`, zeros, and `bytes` (position, value) set.
std::string Report(const std::string& head, const std::map<size_t, uint8_t>& bytes, size_t size)
{
    std::vector<uint8_t> b = Bytes(head, size);
    for(const auto& [pos, value] : bytes)
    {
        b[pos] = value;
    }
    return TrafficLine("feature", b, size);
}

struct EliteFixture : ::testing::Test
{
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    // Builds the adapter and lets the upload its first keep-alive tick asks for go out.
    void Make(FamilyDetect detect, uint16_t vid, uint16_t pid, const std::string& name, const std::string& first_line)
    {
        FakeHid::VirtualDevice v{PATH, vid, pid};
        v.serial_number = L"AE-2";
        dev             = DetectOnFake(detect, v, name);
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(WaitForTraffic(PATH, first_line, 1));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
        clock.ClearSleeps();
    }

    // The traffic of one action once the update thread is idle.
    std::vector<std::string> Traffic(const std::function<void()>& act)
    {
        FakeHid::ClearReports();
        clock.ClearSleeps();
        act();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    // Moves the clock on in `step`s, `count` times, giving the device's threads a moment each.
    void Advance(Clock::duration step, int count)
    {
        for(int i = 0; i < count; i++)
        {
            clock.Advance(step);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    void ExpectSilentAfterDestruction() { EXPECT_TRUE(SilentAfterDestruction(dev, clock, PATH, 2s)); }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};
}

/*---------------------------------------------------------*\
| Registrations of the three keyboards                      |
\*---------------------------------------------------------*/
namespace
{
using EliteDetectionTest = HIDFamilyDetectionTest<&DetectHyperXAlloyElite2Controller, &DetectHyperXAlloyEliteController,
                                                  &DetectHyperXAlloyFPSController>;

const HIDRegistration ELITE_REGISTRATIONS[] = {
    {"HyperX Alloy Elite 2", 0x0951, 0x1711, 3, 0xFF90},
    {"HyperX Alloy Elite 2 (HP)", 0x03F0, 0x058F, 3, 0xFF90},
    {"HyperX Alloy Elite RGB", 0x0951, 0x16BE, 2, 0xFF01},
    {"HyperX Alloy FPS RGB", 0x0951, 0x16DC, 2, 0xFF01},
};
}

TEST_F(EliteDetectionTest, RegistrationsAndAPassOverThem)
{
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ELITE_REGISTRATIONS));
    const std::vector<std::string> names = AddHIDDevicesFor(ELITE_REGISTRATIONS, 40);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
}

TEST(EliteDetectTest, AnInterfaceThatWillNotOpenGivesNothing)
{
    for(FamilyDetect detect : {FamilyDetect(DetectHyperXAlloyElite2Controller),
                               FamilyDetect(DetectHyperXAlloyEliteController), FamilyDetect(DetectHyperXAlloyFPSController)})
    {
        FakeHid::VirtualDevice v{PATH, 0x0951, 0x1711};
        EXPECT_EQ(DetectOnFake(detect, v, "x", true), nullptr);
        EXPECT_TRUE(FakeHid::Reports(PATH).empty());
    }
    FakeHid::Reset();
}

/*---------------------------------------------------------*\
| Alloy Elite 2                                             |
\*---------------------------------------------------------*/
namespace
{
const std::string ELITE2_HEADER = "feature 00 04 f2 /65";

const size_t ELITE2_BLANKS[] = {23, 29, 41, 47, 70, 71, 76, 77, 87, 88, 93, 99, 100, 102, 108, 113};

bool IsElite2Blank(size_t slot)
{
    return std::find(std::begin(ELITE2_BLANKS), std::end(ELITE2_BLANKS), slot) != std::end(ELITE2_BLANKS);
}

// LED i in red, i + 1 in green and 0xFF - i in blue, so every slot tells its LED.
std::vector<rgb_color> IndexedColors(size_t n)
{
    std::vector<rgb_color> out;
    for(size_t i = 0; i < n; i++)
    {
        out.push_back(ToRGBColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1), static_cast<uint8_t>(0xFF - i)));
    }
    return out;
}

// The slot bytes of the data reports after the header, 4 a slot.
std::vector<uint8_t> Elite2Slots()
{
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    std::vector<uint8_t>         slots;
    for(size_t r = 1; r < reports.size(); r++)
    {
        slots.insert(slots.end(), reports[r].bytes.begin() + 1, reports[r].bytes.end());
    }
    return slots;
}

using AlloyElite2Test = EliteFixture;
}

TEST_F(AlloyElite2Test, IdentityModeAndZone)
{
    const struct
    {
        uint16_t    vid, pid;
        const char* name;
    } cases[] = {{0x0951, 0x1711, "HyperX Alloy Elite 2"}, {0x03F0, 0x058F, "HyperX Alloy Elite 2 (HP)"}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(DetectHyperXAlloyElite2Controller, c.vid, c.pid, c.name, ELITE2_HEADER);
        ExpectIdentity(*dev, {c.name, "HyperX", "HyperX Alloy Elite 2 Keyboard Device", "", "AE-2",
                              std::string("HID: ") + PATH, DEVICE_TYPE_KEYBOARD});
        const ModeRow direct[] = {{"Direct", 0xFFFF, MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED}};
        ExpectModeRows(dev->modes, direct);
        const ZoneRow zone_rows[] = {{"Keyboard", ZONE_TYPE_MATRIX, 128, 128, 128, 0}};
        ExpectZoneRows(dev->zones, zone_rows);
        std::vector<std::string> names = {
            "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control",
            "Key: \\ (ISO)", "Key: 1", "Key: Q", "Key: A", "Key: Z", "Key: Left Windows", "Key: F1", "Key: 2",
            "Key: W", "Key: S", "Key: X", "Key: Left Alt", "Key: F2", "Key: 3", "Key: E", "Key: D", "Key: C",
            "Key: F3", "Key: 4", "Key: R", "Key: F", "Key: V", "Key: F4", "Key: 5", "Key: T", "Key: G", "Key: B",
            "Key: Space", "Key: F5", "Key: 6", "Key: Y", "Key: H", "Key: N", "Key: F6", "Key: 7", "Key: U", "Key: J",
            "Key: M", "Key: F7", "Key: 8", "Key: I", "Key: K", "Key: ,", "Key: Right Alt", "Key: F8", "Key: 9",
            "Key: O", "Key: L", "Key: .", "Key: Menu", "Key: F9", "Key: 0", "Key: P", "Key: ;", "Key: /",
            "Key: Right Windows", "Key: F10", "Key: -", "Key: [", "Key: '", "Key: F11", "Key: =", "Key: ]", "Key: #",
            "Key: F12", "Key: Backspace", "Key: \\ (ANSI)", "Key: Enter", "Key: Right Shift", "Key: Right Control",
            "Key: Print Screen", "Key: Insert", "Key: Delete", "Key: Left Arrow", "Key: Scroll Lock", "Key: Home",
            "Key: End", "Key: Up Arrow", "Key: Down Arrow", "Key: Pause/Break", "Key: Page Up", "Key: Page Down",
            "Key: Right Arrow", "Key: Num Lock", "Key: Number Pad 7", "Key: Number Pad 4", "Key: Number Pad 1",
            "Key: Number Pad 0", "Key: Number Pad /", "Key: Number Pad 8", "Key: Number Pad 5", "Key: Number Pad 2",
            "Key: Media Mute", "Key: Number Pad *", "Key: Number Pad 9", "Key: Number Pad 6", "Key: Number Pad 3",
            "Key: Number Pad .", "Key: Media Previous", "Key: Number Pad -", "Key: Number Pad +",
            "Key: Media Play/Pause", "Key: Media Next", "Key: Number Pad Enter",
        };
        for(const std::string& n : NumberedLEDNames({{"RGB Strip", 18}}, " "))
        {
            names.push_back(n);
        }
        ExpectLEDNamesWithValue(dev->leds, names, 0);
        // The media keys top right, the strip along row 1.
        const char* const matrix[] = {
            ". . . . . . . . . . . . . . . . 104 107 108 98 . .",
            "110 111 112 113 . 114 115 116 . 117 118 119 120 . 121 122 123 . 124 125 126 127",
            "0 12 18 23 28 . 34 39 44 50 56 62 66 70 . 76 80 85 . . . .",
            "1 7 13 19 24 29 35 40 45 51 57 63 67 71 . 77 81 86 89 94 99 105",
            "2 . 8 14 20 25 30 36 41 46 52 58 64 68 72 78 82 87 90 95 100 106",
            "3 . 9 15 21 26 31 37 42 47 53 59 65 69 73 . . . 91 96 101 .",
            "4 6 . 10 16 22 27 32 38 43 48 54 60 74 . . 83 . 92 97 102 109",
            "5 11 17 . . . . 33 . . . 49 61 55 75 79 84 88 93 . 103 .",
        };
        ExpectMatrixRows(dev->zones[0].matrix_map, matrix, 22);
        dev.reset();
    }
}

TEST_F(AlloyElite2Test, AnUploadIsTheHeaderAndNineFullDataReports)
{
    Make(DetectHyperXAlloyElite2Controller, 0x0951, 0x1711, "HyperX Alloy Elite 2", ELITE2_HEADER);
    const std::vector<rgb_color> colors = IndexedColors(128);
    std::vector<std::string>     t      = Traffic([&] {
        dev->colors = colors;
        dev->UpdateLEDs();
    });
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0], ELITE2_HEADER);

    // Slot p carries the next LED unless it is one of the 16 blanks.
    std::vector<uint8_t> expected;
    size_t               led = 0;
    for(size_t p = 0; p < 144; p++)
    {
        if(IsElite2Blank(p))
        {
            expected.insert(expected.end(), {0x81, 0, 0, 0});
        }
        else
        {
            expected.insert(expected.end(), {0x81, static_cast<uint8_t>(led), static_cast<uint8_t>(led + 1),
                                             static_cast<uint8_t>(0xFF - led)});
            led++;
        }
    }
    EXPECT_EQ(Hex(Elite2Slots()), Hex(expected));

    // F3 (LED 23) sits in slot 8 of the second data report, the last strip LED
    // in the last slot of the ninth.
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    EXPECT_EQ(Hex({reports[2].bytes.begin() + 33, reports[2].bytes.begin() + 37}), "81 17 18 e8");
    EXPECT_EQ(Hex({reports[9].bytes.begin() + 61, reports[9].bytes.begin() + 65}), "81 7f 80 80");
    for(const FakeHid::Report& r : reports)
    {
        EXPECT_EQ(r.kind, FakeHid::Report::Feature);
        EXPECT_EQ(r.length, 65u);
    }
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST(AlloyElite2PacketTest, ListsOfOtherLengths)
{
    auto send = [](size_t colors) {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x0951, 0x1711});
        {
            HyperXAlloyElite2Controller k(hid_open_path(PATH), PATH, "x");
            k.SetLEDsDirect(std::vector<rgb_color>(colors, ToRGBColor(0x11, 0x22, 0x33)));
        }
        return HidTraffic(PATH);
    };
    const std::string zero  = "feature /65";
    auto              slots = [](unsigned n) { return "feature 00" + RepeatBytes(n, "81 11 22 33") + " /65"; };
    const struct
    {
        const char*              what;
        size_t                   colors;
        std::vector<std::string> data;    // after the header
    } cases[] = {
        {"none", 0, std::vector<std::string>(9, zero)},
        {"one report and a part", 20, {slots(16), slots(4), zero, zero, zero, zero, zero, zero, zero}},
        // Slot 23 is blank, so LED 23 goes to slot 24.
        {"past the first blank",
         24,
         {slots(16), "feature 00" + RepeatBytes(7, "81 11 22 33") + " 81 00 00 00 81 11 22 33 /65", zero, zero, zero,
          zero, zero, zero, zero}},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> t = send(c.colors);
        ASSERT_EQ(t.size(), 10u);
        EXPECT_EQ(t[0], ELITE2_HEADER);
        EXPECT_EQ(std::vector<std::string>(t.begin() + 1, t.end()), c.data);
    }
    // The nine reports take 128 colours; more change nothing.
    EXPECT_EQ(send(200), send(128));
    FakeHid::Reset();
}

/*---------------------------------------------------------*\
| Alloy Elite RGB                                           |
\*---------------------------------------------------------*/
namespace
{
const std::string ELITE_DIRECT_4 = "feature 07 16 04 a0 /264";

// Bytes 8 to 149 but these carry the keys, in key order.
const std::vector<size_t> SKIPPED_KEY_BYTES = {31,  37,  53,  54,  61,  64,  66,  67,  70,  71,  80,  82,
                                               83,  86,  87,  93,  96,  98,  99,  102, 103, 109, 112, 113,
                                               114, 115, 118, 119, 128, 130, 131, 134, 135, 144, 146, 147};

std::vector<size_t> KeyBytes()
{
    std::vector<size_t> out;
    for(size_t b = 8; b <= 149; b++)
    {
        if(std::find(SKIPPED_KEY_BYTES.begin(), SKIPPED_KEY_BYTES.end(), b) == SKIPPED_KEY_BYTES.end())
        {
            out.push_back(b);
        }
    }
    return out;
}

// One key plane with every key at `value`.
std::string KeyPlane(const std::string& head, uint8_t value)
{
    std::map<size_t, uint8_t> bytes;
    for(size_t b : KeyBytes())
    {
        bytes[b] = value;
    }
    return Report(head, bytes, 264);
}

// Red, green and blue bytes of LEDs 106 to 127 in the fourth report.
const size_t EXTRA_BYTES[22][3] = {
    {8, 41, 57},     {72, 40, 56},    {136, 120, 104}, {9, 25, 58},     {137, 121, 105}, {10, 26, 42},
    {138, 122, 106}, {11, 27, 43},    {139, 123, 107}, {12, 28, 44},    {140, 124, 108}, {13, 29, 45},
    {141, 125, 109}, {14, 30, 46},    {143, 110, 94},  {142, 126, 93},  {15, 31, 47},    {79, 111, 95},
    {146, 130, 114}, {19, 35, 51},    {147, 131, 115}, {18, 34, 50},
};

std::string ExtraReport(const std::string& head, uint8_t r, uint8_t g, uint8_t b)
{
    std::map<size_t, uint8_t> bytes;
    for(const auto& led : EXTRA_BYTES)
    {
        bytes[led[0]] = r;
        bytes[led[1]] = g;
        bytes[led[2]] = b;
    }
    return Report(head, bytes, 264);
}

std::vector<std::string> ColourReports(bool direct, uint8_t r, uint8_t g, uint8_t b)
{
    auto head = [&](int n) {
        return direct ? "07 16 0" + std::to_string(n) + " a0" : "07 06 01 0" + std::to_string(n);
    };
    return {KeyPlane(head(1), r), KeyPlane(head(2), g), KeyPlane(head(3), b), ExtraReport(head(4), r, g, b)};
}

// The mode report: value, direction, speed and colour selector, plus `colours` (position, byte).
std::string ModeReport(uint8_t value, uint8_t direction, uint8_t speed, uint8_t selector,
                       std::map<size_t, uint8_t> colours = {})
{
    std::map<size_t, uint8_t> bytes = {{9, 0x01},   {10, value},  {13, direction}, {14, direction}, {107, 0x09},
                                       {108, 0x09}, {109, 0x05},  {110, 0x05},     {111, 0x06},     {112, 0x05},
                                       {113, speed}, {114, 0x09}};
    for(size_t p = 27; p <= 34; p++)
    {
        bytes[p] = 0xFF;
    }
    for(size_t p = 115; p <= 122; p++)
    {
        bytes[p] = selector;
    }
    bytes.merge(colours);
    return Report("07 02 01", bytes, 264);
}

struct AlloyEliteTest : EliteFixture
{
    void MakeElite()
    {
        Make(DetectHyperXAlloyEliteController, 0x0951, 0x16BE, "HyperX Alloy Elite RGB", ELITE_DIRECT_4);
    }

    // Selects a mode other than "Direct" (the keep-alive stays quiet) and gives its traffic.
    std::vector<std::string> SelectHardwareMode(int index, const std::function<void(mode&)>& edit = nullptr)
    {
        return Traffic([&] {
            if(edit)
            {
                edit(dev->modes[static_cast<size_t>(index)]);
            }
            SelectMode(*dev, index);
        });
    }
};
}

TEST_F(AlloyEliteTest, IdentityModesAndZones)
{
    MakeElite();
    ExpectIdentity(*dev, {"HyperX Alloy Elite RGB", "HyperX", "HyperX Alloy Elite Device", "", "AE-2",
                          std::string("HID: ") + PATH, DEVICE_TYPE_KEYBOARD});
    const ModeRow modes[] = {
        {"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Static", 1, 0x220, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Wave", 0, 0x203, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 0, 9, 9},
        {"Breathing", 2, 0x2C1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 9, 9},
    };
    ExpectModeRows(dev->modes, modes);
    for(const mode& m : dev->modes)
    {
        EXPECT_EQ(m.brightness_max, 0u) << m.name;
    }
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 106, 106, 106, 0},
                             {"RGB Strip", ZONE_TYPE_LINEAR, 18, 18, 18, 0},
                             {"Media Keys", ZONE_TYPE_SINGLE, 4, 4, 4, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(dev->zones[1].start_idx, 106u);
    EXPECT_EQ(dev->zones[2].start_idx, 124u);
    ExpectMatrixRows(dev->zones[0].matrix_map, ELITE_MATRIX, 23);
    EXPECT_TRUE(dev->zones[1].matrix_map.map.empty());
    ASSERT_EQ(dev->leds.size(), 128u);
    ASSERT_EQ(dev->colors.size(), 128u);
    std::vector<std::string> names = ELITE_KEY_NAMES;
    for(const std::string& n : NumberedLEDNames({{"RGB Strip", 18}}, " "))
    {
        names.push_back(n);
    }
    for(const char* n : {"Key: Media Previous", "Key: Media Play/Pause", "Key: Media Next", "Key: Media Mute"})
    {
        names.push_back(n);
    }
    ExpectLEDNamesWithValue(dev->leds, names, 0);
}

TEST_F(AlloyEliteTest, ColourReportsFollowTheActiveMode)
{
    MakeElite();
    auto upload = [&] {
        dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
        dev->UpdateLEDs();
    };
    EXPECT_EQ(Traffic(upload), ColourReports(true, 0x11, 0x22, 0x33));
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{5ms, 5ms, 5ms}));

    // "Static" sends the mode value 1 with the device's colours, then the
    // other report layout.
    EXPECT_EQ(SelectHardwareMode(1), std::vector<std::string>{ModeReport(1, 0, 0, 2)});
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{100ms});
    EXPECT_EQ(Traffic(upload), ColourReports(false, 0x11, 0x22, 0x33));

    // Back to "Direct": the same mode report, then the keep-alive's upload.
    FakeHid::ClearReports();
    SelectMode(*dev, 0);
    ASSERT_TRUE(WaitForTraffic(PATH, ModeReport(1, 0, 0, 2), 1));
    ASSERT_NO_FATAL_FAILURE(Advance(10ms, 8));
    // The keep-alive asks the device's thread for them: it may not have yet when the device is idle.
    for(const std::string& report : ColourReports(true, 0x11, 0x22, 0x33))
    {
        ASSERT_TRUE(WaitForTraffic(PATH, report, 1)) << report;
    }
    std::vector<std::string> t = HidTraffic(PATH);
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[0], ModeReport(1, 0, 0, 2));
    EXPECT_EQ(std::vector<std::string>(t.begin() + 1, t.begin() + 5), ColourReports(true, 0x11, 0x22, 0x33));
}

TEST_F(AlloyEliteTest, ColourBytesOfSingleLEDs)
{
    MakeElite();
    const struct
    {
        size_t                    led;
        size_t                    report;    // 0 to 3
        std::map<size_t, uint8_t> bytes;
    } cases[] = {
        {0, 0, {{8, 0xA1}}},
        {22, 1, {{30, 0xB2}}},
        {23, 2, {{32, 0xC3}}},
        {104, 0, {{148, 0xA1}}},
        {105, 2, {{149, 0xC3}}},
        {108, 3, {{136, 0xA1}, {120, 0xB2}, {104, 0xC3}}},    // RGB Strip 3
        {127, 3, {{18, 0xA1}, {34, 0xB2}, {50, 0xC3}}},       // Media Mute
    };
    const char* heads[] = {"07 16 01 a0", "07 16 02 a0", "07 16 03 a0", "07 16 04 a0"};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.led);
        std::vector<std::string> t = Traffic([&] {
            dev->SetAllColors(0);
            dev->colors[c.led] = ToRGBColor(0xA1, 0xB2, 0xC3);
            dev->UpdateLEDs();
        });
        ASSERT_EQ(t.size(), 4u);
        EXPECT_EQ(t[c.report], Report(heads[c.report], c.bytes, 264));
    }
}

TEST_F(AlloyEliteTest, ModeReports)
{
    MakeElite();
    const struct
    {
        const char*               what;
        int                       index;
        std::function<void(mode&)> edit;
        std::string               report;
    } cases[] = {
        {"Wave, Left, default speed", 2, nullptr, ModeReport(0, 0, 9, 2)},
        {"Wave, Right, speed 3", 2,
         [](mode& m) {
             m.direction = MODE_DIRECTION_RIGHT;
             m.speed     = 3;
         },
         ModeReport(0, 1, 3, 2)},
        {"Breathing, two colours", 3,
         [](mode& m) { m.colors = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)}; },
         ModeReport(2, 0, 9, 1, {{42, 0x11}, {66, 0x22}, {90, 0x33}, {43, 0x44}, {67, 0x55}, {91, 0x66}})},
        {"Breathing, one colour", 3,
         [](mode& m) {
             m.colors = {ToRGBColor(0x11, 0x22, 0x33)};
             m.speed  = 0;
         },
         ModeReport(2, 0, 0, 0, {{41, 0x11}, {65, 0x22}, {89, 0x33}})},
        {"Breathing, random colour", 3,
         [](mode& m) {
             m.colors     = {ToRGBColor(0x11, 0x22, 0x33)};
             m.color_mode = MODE_COLORS_RANDOM;
             m.speed      = 5;
         },
         ModeReport(2, 0, 5, 2)},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SelectHardwareMode(1);    // so that selecting the case's mode is a change
        EXPECT_EQ(SelectHardwareMode(c.index, c.edit), std::vector<std::string>{c.report});
    }
}

TEST(AlloyElitePacketTest, ShortListsSendBlackForTheMissingLEDs)
{
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x0951, 0x16BE});
    {
        HyperXAlloyEliteController k(hid_open_path(PATH), PATH, "x");
        k.SetLEDs({});
        k.SetLEDsDirect(std::vector<rgb_color>(107, ToRGBColor(0x11, 0x22, 0x33)));
    }
    std::vector<std::string> expected = {"feature 07 06 01 01 /264", "feature 07 06 01 02 /264",
                                         "feature 07 06 01 03 /264", "feature 07 06 01 04 /264"};
    std::vector<std::string> direct   = ColourReports(true, 0x11, 0x22, 0x33);
    direct[3] = Report("07 16 04 a0", {{8, 0x11}, {41, 0x22}, {57, 0x33}}, 264);    // RGB Strip 1 alone
    expected.insert(expected.end(), direct.begin(), direct.end());
    EXPECT_EQ(HidTraffic(PATH), expected);
    FakeHid::Reset();
}

TEST_F(AlloyEliteTest, KeepaliveIsQuietInTheHardwareModes)
{
    MakeElite();
    for(int index : {1, 2, 3})
    {
        SCOPED_TRACE(index);
        SelectHardwareMode(index);
        FakeHid::ClearReports();
        ASSERT_NO_FATAL_FAILURE(Advance(10ms, 30));
        EXPECT_TRUE(HidTraffic(PATH).empty());
    }
    // Destroyed in "Direct", with the keep-alive asking.
    SelectMode(*dev, 0);
    ExpectSilentAfterDestruction();
}

/*---------------------------------------------------------*\
| Alloy FPS RGB                                             |
\*---------------------------------------------------------*/
namespace
{
const std::string FPS_BLUE = "feature 07 16 03 a0 /264";

struct AlloyFPSTest : EliteFixture
{
    void MakeFPS() { Make(DetectHyperXAlloyFPSController, 0x0951, 0x16DC, "HyperX Alloy FPS RGB", FPS_BLUE); }
};
}

TEST_F(AlloyFPSTest, IdentityModeAndTheEliteKeyTable)
{
    MakeFPS();
    ExpectIdentity(*dev, {"HyperX Alloy FPS RGB", "HyperX", "HyperX Alloy FPS Device", "", "AE-2",
                          std::string("HID: ") + PATH, DEVICE_TYPE_KEYBOARD});
    const ModeRow direct[] = {{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED}};
    ExpectModeRows(dev->modes, direct);
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 106, 106, 106, 0}};
    ExpectZoneRows(dev->zones, zones);
    // Cell for cell and name for name the Alloy Elite's keyboard.
    ExpectLEDNamesWithValue(dev->leds, ELITE_KEY_NAMES, 0);
    ExpectMatrixRows(dev->zones[0].matrix_map, ELITE_MATRIX, 23);
}

TEST_F(AlloyFPSTest, UploadsAreThreeKeyPlanes)
{
    MakeFPS();
    std::vector<std::string> t = Traffic([&] {
        dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
        dev->UpdateLEDs();
    });
    EXPECT_EQ(t, (std::vector<std::string>{KeyPlane("07 16 01 a0", 0x11), KeyPlane("07 16 02 a0", 0x22),
                                           KeyPlane("07 16 03 a0", 0x33)}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{10ms, 10ms}));

    // Selecting "Direct" sends no mode report.
    EXPECT_TRUE(Traffic([&] { dev->UpdateMode(); }).empty());

    // A short list leaves the missing keys black.
    FakeHid::AddDevice({"/dev/hidraw7", 0x0951, 0x16DC});
    {
        HyperXAlloyFPSController k(hid_open_path("/dev/hidraw7"), "/dev/hidraw7", "x");
        k.SetLEDsDirect({ToRGBColor(0x11, 0x22, 0x33)});
    }
    EXPECT_EQ(HidTraffic("/dev/hidraw7"),
              (std::vector<std::string>{"feature 07 16 01 a0 00 00 00 00 11 /264", "feature 07 16 02 a0 00 00 00 00 22 /264",
                                        "feature 07 16 03 a0 00 00 00 00 33 /264"}));
}

/*---------------------------------------------------------*\
| Keep-alives                                               |
\*---------------------------------------------------------*/
using EliteKeepaliveTest = EliteFixture;

TEST_F(EliteKeepaliveTest, AnUploadOnceTheLastIsOlderThanTheThreshold)
{
    const struct
    {
        const char*     name;
        FamilyDetect    detect;
        uint16_t        pid;
        std::string     report;    // one report of the upload
        Clock::duration tick;
        int             quiet_ticks;    // after the upload began, its own pauses counted
        int             more_ticks;
    } cases[] = {
        // 950 ms, then 1050 ms.
        {"HyperX Alloy Elite 2", DetectHyperXAlloyElite2Controller, 0x1711, ELITE2_HEADER, 50ms, 19, 2},
        // 15 ms of pauses: 35 ms, then 65 ms.
        {"HyperX Alloy Elite RGB", DetectHyperXAlloyEliteController, 0x16BE, ELITE_DIRECT_4, 10ms, 2, 3},
        // 20 ms of pauses: 40 ms, then 60 ms.
        {"HyperX Alloy FPS RGB", DetectHyperXAlloyFPSController, 0x16DC, FPS_BLUE, 10ms, 2, 2},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(c.detect, 0x0951, c.pid, c.name, c.report);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
        ASSERT_NO_FATAL_FAILURE(Advance(c.tick, c.quiet_ticks));
        EXPECT_TRUE(HidTraffic(PATH).empty());
        ASSERT_NO_FATAL_FAILURE(Advance(c.tick, c.more_ticks));
        EXPECT_TRUE(WaitForTraffic(PATH, c.report, 1));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        ExpectSilentAfterDestruction();
    }
}

TEST_F(EliteFixture, ZoneAndSingleLEDUpdatesSendTheWholeFrame)
{
    const struct
    {
        const char*  name;
        FamilyDetect detect;
        uint16_t     pid;
        std::string  first_line;
        size_t       reports;
    } cases[] = {
        {"HyperX Alloy Elite 2", DetectHyperXAlloyElite2Controller, 0x1711, ELITE2_HEADER, 10},
        {"HyperX Alloy Elite RGB", DetectHyperXAlloyEliteController, 0x16BE, ELITE_DIRECT_4, 4},
        {"HyperX Alloy FPS RGB", DetectHyperXAlloyFPSController, 0x16DC, FPS_BLUE, 3},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(c.detect, 0x0951, c.pid, c.name, c.first_line);
        dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
        const std::vector<std::string> frame = Traffic([&] { dev->UpdateLEDs(); });
        ASSERT_EQ(frame.size(), c.reports);
        const uint32_t last_zone = static_cast<uint32_t>(dev->zones.size() - 1);
        const uint32_t last_led  = static_cast<uint32_t>(dev->leds.size() - 1);
        EXPECT_EQ(Traffic([&] { dev->UpdateZoneLEDs(last_zone); }), frame);
        EXPECT_EQ(Traffic([&] { dev->UpdateSingleLED(last_led); }), frame);
        ExpectSilentAfterDestruction();
    }
}
