#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"
#include "RangeWithout.h"

#include "Controllers/ZETBladeOpticalController/ZETBladeOpticalControllerDetect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The LEDs' names in LED order.
const char* const KEY_NAMES[] = {
    "Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7",
    "Key: F8", "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break",
    "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7",
    "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Insert", "Key: Home",
    "Key: Page Up", "Key: Num Lock", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -", "Key: Tab", "Key: Q", "Key: W",
    "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P",
    "Key: [", "Key: ]", "Key: \\ (ANSI)", "Key: Delete", "Key: End", "Key: Page Down", "Key: Number Pad 7", "Key: Number Pad 8",
    "Key: Number Pad 9", "Key: Number Pad +", "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G",
    "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: Enter", "Key: Number Pad 4",
    "Key: Number Pad 5", "Key: Number Pad 6", "Key: Left Shift", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B",
    "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", "Key: Right Shift", "Key: Up Arrow", "Key: Number Pad 1",
    "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad Enter", "Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Key: Space", "Key: Right Alt",
    "Key: Right Fn", "Key: Menu", "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "Key: Number Pad 0", "Key: Number Pad .",
};

// The device's key positions: 0 to 125 without these, in LED order.
const std::vector<uint32_t> KEY_POSITIONS = RangeWithout(
    0, 125, {1, 17, 18, 19, 20, 75, 77, 78, 79, 83, 85, 96, 98, 100, 108, 109, 111, 112, 113, 116, 123, 125});

const char* PATH = "/dev/hidraw8";
const char* NAME = "ZET Blade Optical";

const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{PATH, 0x2EA8, 0x2125};
    v.interface_number = 1;
    v.usage_page       = 0xFF00;
    v.serial_number    = L"ZET-9";
    return v;
}();

std::function<void(RGBController&)> ModeColour(const char* name, rgb_color c)
{
    return SelectNamedMode(name, [c](mode& m) {
        m.color_mode = MODE_COLORS_MODE_SPECIFIC;
        m.colors[0]  = c;
    });
}

class ZETBladeOpticalDetectionTest : public HIDFamilyDetectionTest<&DetectZETBladeOpticalControllers>
{
};
}

TEST(ZETBladeOpticalTest, ModeTraffic)
{
    FakeClock        clock;
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Static red: code 0 at full brightness", ModeColour("Static", ToRGBColor(0xFF, 0, 0)),
         {"output 04 ae 01 00 00 02 02 04 /65"}},
        {"Static black: brightness 0", ModeColour("Static", ToRGBColor(0, 0, 0)), {"output 04 ae 01 00 00 02 02 /65"}},
        {"Static yellow: code 3", ModeColour("Static", ToRGBColor(0xFF, 0xFF, 0)),
         {"output 04 ae 01 00 00 02 02 04 03 /65"}},
        {"Static white: code 6", ModeColour("Static", ToRGBColor(0xFF, 0xFF, 0xFF)),
         {"output 04 ae 01 00 00 02 02 04 06 /65"}},
        {"Breathing random: code 0", SelectNamedMode("Breathing"), {"output 04 ae 01 00 00 03 02 04 /65"}},
        {"Breathing blue: code 3", ModeColour("Breathing", ToRGBColor(0, 0, 0xFF)),
         {"output 04 ae 01 00 00 03 02 04 03 /65"}},
        {"128 is on, 127 is off: magenta", ModeColour("Waves", ToRGBColor(128, 127, 128)),
         {"output 04 ae 01 00 00 08 02 04 05 /65"}},
        {"Gradient at speed 4, brightness 1", SelectNamedMode("Gradient", [](mode& m) {
             m.speed      = 4;
             m.brightness = 1;
         }),
         {"output 04 ae 01 00 00 15 04 01 /65"}},
        {"Off", SelectNamedMode("Off"), {"output 04 ae 01 00 00 01 02 04 /65"}},
        {"Custom by itself sends nothing", SelectNamedMode("Custom"), {}},
        {"LED update under an effect sends nothing", [](RGBController& d) {
             SelectMode(d, 9);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.UpdateLEDs();
         },
         {}},
    };
    ExpectTrafficTable(DetectZETBladeOpticalControllers, KEYBOARD, NAME, cases);
}

TEST(ZETBladeOpticalTest, PerKeyReports)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectZETBladeOpticalControllers, KEYBOARD, NAME);
    ASSERT_NE(dev, nullptr);
    FakeHid::ClearReports();
    clock.ClearSleeps();
    for(uint32_t i = 0; i < 104; i++)
    {
        dev->SetColor(i, ToRGBColor(i, 0x80 + i, 0xFF - i));
    }
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    const std::vector<std::vector<uint8_t>> reports = OutputReports(PATH);
    ASSERT_EQ(reports.size(), 9u);
    const std::vector<uint8_t> header = {0x04, 0xAE, 0x01, 0x00, 0x00, 0x1C, 0x02, 0x04, 0xFF};
    for(const std::vector<uint8_t>& r : reports)
    {
        ASSERT_EQ(r.size(), 65u);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), r.begin()));
    }
    // Escape at position 0, F1 at position 2 (position 1 has no key).
    EXPECT_EQ(std::vector<uint8_t>(reports[0].begin() + 9, reports[0].begin() + 17),
              (std::vector<uint8_t>{0x80, 0x00, 0x80, 0xFF, 0x82, 0x01, 0x81, 0xFE}));
    // Every LED: 0x80 + its position, red i, green 0x80 + i, blue 0xFF - i; twelve a report.
    const std::vector<uint32_t>& positions = KEY_POSITIONS;
    ASSERT_EQ(positions.size(), 104u);
    for(size_t i = 0; i < positions.size(); i++)
    {
        const std::vector<uint8_t>& r     = reports[i / 12];
        const size_t                entry = 9 + 4 * (i % 12);
        EXPECT_EQ(Hex(&r[entry], 4), Hex({static_cast<uint8_t>(0x80 + positions[i]), static_cast<uint8_t>(i),
                                          static_cast<uint8_t>(0x80 + i), static_cast<uint8_t>(0xFF - i)}))
            << KEY_NAMES[i];
    }
    EXPECT_EQ(reports[0][57], 0x00);    // twelve entries, no end mark
    // The last report: eight entries, the last Number Pad . at position 124.
    EXPECT_EQ(reports[8][9 + 4 * 7], 0xFC);
    EXPECT_EQ(reports[8][9 + 4 * 7 + 1], 103);
    EXPECT_EQ(reports[8][9 + 4 * 8], 0xFF);
    EXPECT_EQ(reports[8][9 + 4 * 8 + 1], 0x00);

    const std::vector<Clock::duration> sleeps = clock.Sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(12)), 9);
    dev.reset();
    FakeHid::Reset();
}

TEST(ZETBladeOpticalTest, Model)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectZETBladeOpticalControllers, KEYBOARD, NAME);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVendor(), "ZET");
    EXPECT_EQ(dev->GetSerial(), "ZET-9");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw8");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(dev->active_mode, 0);
    const ModeRow modes[] = {
        {"Custom", 0x1C, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x02, 0x250, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 2},
        {"Breathing", 0x03, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Reactive", 0x04, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Reactive Raindrop", 0x05, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Reactive Ripple", 0x06, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Reactive Laser", 0x07, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Waves", 0x08, 0x2D1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Rain", 0x09, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Spectrum Cycle", 0x0A, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Rainbow Wave", 0x0B, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Rainbow Wave Center", 0x0D, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Rainbow Wave Cross", 0x0F, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Vortex", 0x0C, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Traffic", 0x0E, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Gradient", 0x15, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Off", 0x01, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 2},
    };
    // Mode colours start black.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    const BrightnessRow brightness[] = {{0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 4, 4}, {0, 0, 4}};
    ExpectModeBrightness(dev->modes, brightness);
    ASSERT_EQ(dev->leds.size(), 104u);
    EXPECT_EQ(dev->leds[0].name, "Key: Escape");
    EXPECT_EQ(dev->leds[82].name, "Key: ,");
    EXPECT_EQ(dev->leds[103].name, "Key: Number Pad .");
    const matrix_map& map = dev->zones[0].matrix_map;
    ASSERT_EQ(map.map.size(), 6u * 22u);
    EXPECT_EQ(map.map[1], MATRIX_NO_LED);
    EXPECT_EQ(map.map[22 * 5 + 20], 103u);
    for(size_t i = 0; i < std::size(KEY_NAMES); i++)
    {
        EXPECT_EQ(dev->leds[i].name, KEY_NAMES[i]) << i;
    }
    const uint32_t              __     = MATRIX_NO_LED;
    const std::vector<uint32_t> matrix = {
        0, __, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, __, 13, 14, 15, __, __, __, __,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, __, 30, 31, 32, 33, 34, 35, 36,
        37, __, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
        58, __, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, __, __, __, __, 71, 72, 73, __,
        74, __, __, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, __, __, 86, __, 87, 88, 89, 90,
        91, 92, 93, __, __, __, __, 94, __, __, __, 95, 96, 97, 98, 99, 100, 101, 102, __, 103, __,
    };
    EXPECT_EQ(map.map, matrix);
    dev.reset();
    FakeHid::Reset();
}

TEST_F(ZETBladeOpticalDetectionTest, Registration)
{
    const HIDRegistration rows[] = {{NAME, 0x2EA8, 0x2125, 1, 0xFF00, -1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
