#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ZoneRows.h"

#include "Controllers/RedSquareKeyroxController/RedSquareKeyroxController.h"
#include "Controllers/RedSquareKeyroxController/RedSquareKeyroxControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
const FakeHid::VirtualDevice TKL{"/dev/hidraw41", 0x1A2C, 0x1511, L"KX\x0141"};
const char*                  TKL_NAME = "Red Square Keyrox TKL";

// A payload as the traffic lists show it: report id 0, then the payload bytes.
std::string Feature(const std::string& payload)
{
    return "feature 00 " + payload + " /521";
}

// The last feature report's payload (report id dropped).
std::vector<uint8_t> LastPayload(const std::string& path)
{
    std::vector<uint8_t> report = FakeHid::LastWritten(path);
    return report.empty() ? report : std::vector<uint8_t>(report.begin() + 1, report.end());
}

class RedSquareKeyroxDetectionTest : public HIDFamilyDetectionTest<&DetectRedSquareKeyroxControllers>
{
};
}

TEST(RedSquareKeyroxTest, ModeTraffic)
{
    const TrafficCase cases[] = {
        {"Spectrum at speed 3 sets the speed byte's high bit", SelectNamedMode("Spectrum", [](mode& m) { m.speed = 3; }),
         {Feature("00 00 00 00 01 00 04 00 07"), Feature("00 00 00 00 09 00 05 07 7f ff 83 ff")}},
        {"Wave up at speed 2", SelectNamedMode("Wave", [](mode& m) {
             m.speed     = 2;
             m.direction = MODE_DIRECTION_UP;
         }),
         {Feature("00 00 00 00 01 00 04"), Feature("00 00 00 00 09 00 05 00 7f ff 22 ff")}},
        {"Wave left", SelectNamedMode("Wave", [](mode& m) { m.direction = MODE_DIRECTION_LEFT; }),
         {Feature("00 00 00 00 01 00 04"), Feature("00 00 00 00 09 00 05 00 7f ff 14 ff")}},
        {"Wave right adds no direction", SelectNamedMode("Wave", [](mode& m) { m.direction = MODE_DIRECTION_RIGHT; }),
         {Feature("00 00 00 00 01 00 04"), Feature("00 00 00 00 09 00 05 00 7f ff 04 ff")}},
        {"Winnower down", SelectNamedMode("Winnower", [](mode& m) { m.direction = MODE_DIRECTION_DOWN; }),
         {Feature("00 00 00 00 01 00 04 00 05"), Feature("00 00 00 00 09 00 05 05 7f ff b4 ff")}},
        {"Winnower in any other direction", SelectNamedMode("Winnower", [](mode& m) { m.direction = MODE_DIRECTION_UP; }),
         {Feature("00 00 00 00 01 00 04 00 05"), Feature("00 00 00 00 09 00 05 05 7f ff a4 ff")}},
        {"Breathe carries its colour in place of the speed mark", SelectNamedMode("Breathe", [](mode& m) {
             m.colors[0]  = ToRGBColor(0x11, 0x22, 0x33);
             m.brightness = 0x40;
         }),
         {Feature("00 00 00 00 01 00 04 00 02"), Feature("00 00 00 00 09 00 05 02 40 ff 04 11 22 33")}},
        {"Breathe in random colour", SelectNamedMode("Breathe", [](mode& m) { m.color_mode = MODE_COLORS_RANDOM; }),
         {Feature("00 00 00 00 01 00 04 00 02"), Feature("00 00 00 00 09 00 05 02 7f ff 84 ff")}},
        {"Const has no speed: white colour, speed byte 0", SelectNamedMode("Const"),
         {Feature("00 00 00 00 01 00 04 00 01"), Feature("00 00 00 00 09 00 05 01 7f ff 00 ff ff ff")}},
        {"Custom is selected without parameters", [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Breathe"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SelectMode(d, ModeIndexOrFail(d, "Custom"));
         },
         {Feature("00 00 00 00 01 00 04 00 0c")}},
        {"a colour change outside Custom sends nothing", [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Breathe"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.SetColor(5, ToRGBColor(0xFF, 0, 0));
             d.UpdateLEDs();
             d.UpdateSingleLED(5);
         },
         {}},
    };
    ExpectTrafficTable(DetectRedSquareKeyroxControllers, TKL, TKL_NAME, cases);
}

TEST(RedSquareKeyroxTest, CustomSendsEveryKeyToItsSlot)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectRedSquareKeyroxControllers, TKL, TKL_NAME);
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->modes[dev->GetActiveMode()].name, "Custom");
    for(uint32_t i = 0; i < dev->colors.size(); i++)
    {
        dev->colors[i] = ToRGBColor(static_cast<uint8_t>(i + 1), 0x20, 0x30);
    }
    dev->modes[0].brightness = 0xC0;
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    ASSERT_EQ(HidTraffic(TKL.path).size(), 1u);
    std::vector<uint8_t> p = LastPayload(TKL.path);
    ASSERT_EQ(p.size(), RedSquareKeyroxController::PAYLOAD_SIZE);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0xB0, 0x01, 0x07, 0}));

    struct Key
    {
        uint32_t led;
        uint32_t slot;
    };
    // The slots jump where the keyboard's buffer skips positions.
    const Key keys[] = {{0, 0},   {32, 32}, {33, 37}, {45, 49}, {46, 70}, {47, 51}, {50, 58},  {61, 69},
                        {62, 50}, {63, 75}, {64, 77}, {74, 88}, {75, 89}, {76, 94}, {79, 98}, {86, 106}};
    for(const Key& k : keys)
    {
        SCOPED_TRACE(k.led);
        const size_t at = 8 + 4 * k.slot;
        EXPECT_EQ(std::vector<uint8_t>(p.begin() + at, p.begin() + at + 4),
                  (std::vector<uint8_t>{static_cast<uint8_t>(k.led + 1), 0x20, 0x30, 0xC0}));
    }
    size_t lit = 0;
    for(size_t s = 0; s <= RedSquareKeyroxController::MAX_SLOT; s++)
    {
        lit += p[8 + 4 * s + 3] == 0xC0 ? 1 : 0;
    }
    EXPECT_EQ(lit, 87u);
    dev.reset();
    FakeHid::Reset();
}

TEST(RedSquareKeyroxTest, SlotsPastTheColourAreaAndColoursWithoutSlotAreLeftOut)
{
    FakeHid::Reset();
    FakeHid::AddDevice(TKL);
    RedSquareKeyroxController controller(hid_open_path(TKL.path.c_str()), TKL.path.c_str(), TKL_NAME);
    controller.SetLEDIndexMap({0, 128, 127});
    mode custom;
    custom.value      = RedSquareKeyroxController::CUSTOM_MODE_VALUE;
    custom.brightness = 0x55;
    controller.SetLEDColors({custom}, 0, {0x010101, 0x020202, 0x030303, 0x040404});
    std::vector<uint8_t> p = LastPayload(TKL.path);
    ASSERT_EQ(p.size(), RedSquareKeyroxController::PAYLOAD_SIZE);
    std::vector<uint8_t> expected(RedSquareKeyroxController::PAYLOAD_SIZE, 0);
    expected[4] = 0xB0;
    expected[5] = 0x01;
    expected[6] = 0x07;
    for(size_t i : {size_t{8}, size_t{8 + 4 * 127}})
    {
        const uint8_t c = i == 8 ? 0x01 : 0x03;
        expected[i] = expected[i + 1] = expected[i + 2] = c;
        expected[i + 3]                                 = 0x55;
    }
    EXPECT_EQ(p, expected);
    // A mode index past the list sends nothing.
    FakeHid::ClearReports();
    controller.SelectMode({custom}, 1);
    controller.SetModeParameters({custom}, -1);
    EXPECT_TRUE(HidTraffic(TKL.path).empty());
    FakeHid::Reset();
}

TEST(RedSquareKeyroxTest, EachPayloadIsFollowedByATenMillisecondPause)
{
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectRedSquareKeyroxControllers, TKL, TKL_NAME);
    ASSERT_NE(dev, nullptr);
    clock.ClearSleeps();
    dev->SetActiveMode(ModeIndexOrFail(*dev, "Spectrum"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(10)), 2);
    dev.reset();
    FakeHid::Reset();
}

TEST(RedSquareKeyroxTest, KeyboardDevice)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectRedSquareKeyroxControllers, TKL, TKL_NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {TKL_NAME, "Red Square", "Red Square Keyrox Device", "", "KXA", "HID: /dev/hidraw41",
                          DEVICE_TYPE_KEYBOARD});
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 87, 87, 87, 0}};
    ExpectZoneRows(dev->zones, zones);
    const matrix_map& map = dev->zones[0].matrix_map;
    ASSERT_EQ(map.height, 6u);
    ASSERT_EQ(map.width, 18u);
    EXPECT_EQ(map.map[3 * 18 + 14], 62u);
    EXPECT_EQ(map.map[0 * 18 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(map.map[5 * 18 + 17], 86u);
    EXPECT_EQ(dev->GetLEDName(62), "Key: Enter");
    EXPECT_EQ(dev->GetLEDName(46), "Key: \\ (ANSI)");
    EXPECT_EQ(dev->GetLEDName(86), "Key: Right Arrow");

    struct Row
    {
        const char*            name;
        int                    value;
        uint32_t               flags;
        uint32_t               color_mode;
        std::vector<rgb_color> colors;
        uint32_t               speed_max, speed, brightness_max, brightness;
    };
    const Row white = {"", 0, 0, MODE_COLORS_MODE_SPECIFIC, {0xFFFFFF}, 4, 4, 127, 127};
    auto      effect = [&](const char* name, int value) {
        Row r   = white;
        r.name  = name;
        r.value = value;
        r.flags = 0xD1;
        return r;
    };
    const Row rows[] = {
        {"Custom", 12, 0x30, MODE_COLORS_PER_LED, {}, 0, 0, 255, 255},
        {"Wave", 0, 0x17, MODE_COLORS_NONE, {}, 4, 4, 127, 127},
        {"Const", 1, 0x50, MODE_COLORS_MODE_SPECIFIC, {0xFFFFFF}, 0, 0, 127, 127},
        effect("Breathe", 2),
        effect("Heartrate", 3),
        effect("Point", 4),
        {"Winnower", 5, 0x15, MODE_COLORS_NONE, {}, 4, 4, 127, 127},
        effect("Stars", 6),
        {"Spectrum", 7, 0x11, MODE_COLORS_NONE, {}, 4, 4, 127, 127},
        effect("Plumflower", 8),
        effect("Shoot", 9),
        {"Ambilight Rotate", 10, 0x15, MODE_COLORS_NONE, {}, 4, 4, 127, 127},
        effect("Ripple", 11),
    };
    ASSERT_EQ(dev->modes.size(), std::size(rows));
    for(size_t i = 0; i < std::size(rows); i++)
    {
        const mode& m = dev->modes[i];
        const Row&  r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m.name, r.name);
        EXPECT_EQ(m.value, r.value);
        EXPECT_EQ(m.flags, r.flags);
        EXPECT_EQ(m.color_mode, r.color_mode);
        EXPECT_EQ(m.colors, r.colors);
        EXPECT_EQ(m.colors_max, r.colors.size());
        EXPECT_EQ(m.speed_max, r.speed_max);
        EXPECT_EQ(m.speed, r.speed);
        EXPECT_EQ(m.brightness_max, r.brightness_max);
        EXPECT_EQ(m.brightness, r.brightness);
    }
    dev.reset();
    FakeHid::Reset();
}

TEST_F(RedSquareKeyroxDetectionTest, BothModelsAreTheSameKeyboard)
{
    const HIDRegistration rows[] = {
        {"Red Square Keyrox TKL", 0x1A2C, 0x1511, 3, 0xFF00, 0x02},
        {"Red Square Keyrox TKL V2", 0x1A2C, 0x2511, 3, 0xFF00, 0x02},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 50), (std::vector<std::string>{"Red Square Keyrox TKL", "Red Square Keyrox TKL V2"}));
    RunPass();
    const std::vector<RGBController*>& found = dm->GetRGBControllers();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->modes.size(), found[1]->modes.size());
    EXPECT_EQ(found[0]->leds.size(), 87u);
    EXPECT_EQ(found[1]->leds.size(), 87u);
    EXPECT_EQ(found[0]->zones[0].matrix_map.map, found[1]->zones[0].matrix_map.map);
}

TEST(RedSquareKeyroxTest, DeviceThatDoesNotOpenGivesNothing)
{
    EXPECT_EQ(DetectOnFake(DetectRedSquareKeyroxControllers, TKL, TKL_NAME, true), nullptr);
    FakeHid::Reset();
}
