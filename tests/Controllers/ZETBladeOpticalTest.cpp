#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/ZETBladeOpticalController/ZETBladeOpticalControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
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
        dev->SetColor(i, ToRGBColor(i, 0x11, 0x22));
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
              (std::vector<uint8_t>{0x80, 0x00, 0x11, 0x22, 0x82, 0x01, 0x11, 0x22}));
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
    ASSERT_EQ(dev->modes.size(), 17u);
    struct Row
    {
        std::size_t idx;
        const char* name;
        uint32_t    flags, speed_max, speed, brightness_max, colors;
    };
    const Row rows[] = {
        {0, "Custom", 0x230, 0, 0, 4, 0},    {1, "Static", 0x250, 0, 2, 4, 1},
        {2, "Breathing", 0x2D1, 4, 2, 4, 1}, {7, "Waves", 0x2D1, 4, 2, 4, 1},
        {8, "Rain", 0x211, 4, 2, 4, 0},      {15, "Gradient", 0x211, 4, 2, 4, 0},
        {16, "Off", 0x200, 0, 2, 0, 0},
    };
    for(const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const mode& m = dev->modes[r.idx];
        EXPECT_EQ(m.name, r.name);
        EXPECT_EQ(m.flags, r.flags);
        EXPECT_EQ(m.speed_max, r.speed_max);
        EXPECT_EQ(m.speed, r.speed);
        EXPECT_EQ(m.brightness_max, r.brightness_max);
        EXPECT_EQ(m.brightness, 4u);
        EXPECT_EQ(m.colors.size(), r.colors);
    }
    ASSERT_EQ(dev->leds.size(), 104u);
    EXPECT_EQ(dev->leds[0].name, "Key: Escape");
    EXPECT_EQ(dev->leds[82].name, "Key: ,");
    EXPECT_EQ(dev->leds[103].name, "Key: Number Pad .");
    const matrix_map& map = dev->zones[0].matrix_map;
    ASSERT_EQ(map.map.size(), 6u * 22u);
    EXPECT_EQ(map.map[1], MATRIX_NO_LED);
    EXPECT_EQ(map.map[22 * 5 + 20], 103u);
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
