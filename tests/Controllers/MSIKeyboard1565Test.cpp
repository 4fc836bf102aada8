/*
 * Tests the controller for the MSI keyboard with product string MS-1565 on a fake HID device.
 * Selecting a mode sends two 64-byte feature reports, first the zones to change and then the
 * effect with its colours. The keyboard has no LEDs of its own here, so colours, brightness and
 * direction live in the modes and are set before the mode is selected. The other tests check the
 * full mode list and the registration.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/MSIKeyboard1565Controller/MSIKeyboard1565ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
// Built in a lambda so that the constant can have more than the three values its initializer sets.
// The usage page and usage must agree with the registration row at the end, and the two strings
// make up the device name "MSI MS-1565".
const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{"/dev/hidraw16", 0x1462, 0x1601};
    v.usage_page          = 0x00FF;
    v.usage               = 0x01;
    v.manufacturer_string = L"MSI";
    v.product_string      = L"MS-1565";
    return v;
}();

// Modes come in groups of five: the whole keyboard, then zones 1 to 4. "Static" starts at index 5,
// so its zone 3 is 5 + 3 = 8, and "Wave" starts at 20.
constexpr int STATIC_ZONE_3 = 8;
constexpr int WAVE          = 20;

class MSIKeyboard1565DetectionTest : public HIDFamilyDetectionTest<&DetectMSIKeyboard1565Controllers>
{
};
}

TEST(MSIKeyboard1565Test, ZoneSelectionThenEffect)
{
    // The first report ends in a bit mask of zones: zone 3 is 04 and the whole keyboard 0f. In the
    // second, colours come as stops of a position from 0 to 0x64 and red, green, blue. The LED
    // update expects "Off" although "Wave" was selected just before, so each case starts from a
    // new controller.
    const TrafficCase cases[] = {
        {"Static zone 3 at brightness 50: each channel halved", [](RGBController& d) {
             // The setters send nothing, so the settings are complete when SelectMode sends them.
             // At brightness 50 the colour 100, 200, 50 becomes 50, 100, 25, which is 32 64 19,
             // and both stops carry it.
             d.SetModeColor(STATIC_ZONE_3, 0, ToRGBColor(100, 200, 50));
             d.SetModeBrightness(STATIC_ZONE_3, 50);
             SelectMode(d, STATIC_ZONE_3);
         },
         {"feature 02 01 04 /64", "feature 02 02 01 b0 04 00 00 0f 01 00 00 32 64 19 64 32 64 19 /64"}},
        {"Off: all zones, black stops", [](RGBController& d) { SelectMode(d, 0); },
         {"feature 02 01 0f /64", "feature 02 02 00 b0 04 00 00 0f 01 00 00 00 00 00 64 /64"}},
        {"Wave with nine colours, speed 50, to the right", [](RGBController& d) {
             // Nine colours make ten stops, because the first colour is repeated at 100 to close
             // the loop. Colour i sits at i * 100 / 9, rounded down: 11 (0b), 22 (16), 33 (21) and
             // so on to 88 (58).
             for(uint32_t i = 0; i < 9; i++)
             {
                 d.SetModeColor(WAVE, i, ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i));
             }
             d.SetModeDirection(WAVE, MODE_DIRECTION_RIGHT);
             SelectMode(d, WAVE);
         },
         {"feature 02 01 0f /64",
          "feature 02 02 04 ee 02 00 00 0f 01 01 00 10 20 30 0b 11 21 31 16 12 22 32 21 13 23 33 2c "
                                  "14 24 34 37 15 25 35 42 16 26 36 4d 17 27 37 58 18 28 38 64 10 20 30 /64"}},
        {"an LED update resends the active mode", [](RGBController& d) { d.UpdateLEDs(); },
         {"feature 02 01 0f /64", "feature 02 02 00 b0 04 00 00 0f 01 00 00 00 00 00 64 /64"}},
    };
    ExpectTrafficTable(DetectMSIKeyboard1565Controllers, KEYBOARD, "MSI Keyboard MS_1565", cases);
}

TEST(MSIKeyboard1565Test, TwentyFiveModesAndNoLEDs)
{
    // The name passed here doesn't reach the device, which is named after its USB strings.
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectMSIKeyboard1565Controllers, KEYBOARD, "unused");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "MSI MS-1565");
    EXPECT_TRUE(dev->zones.empty());
    EXPECT_TRUE(dev->colors.empty());
    // The number after the name is the effect byte of the second report, shared by the five modes
    // of a group. "Breathing", "Color Cycle" and "Wave" take one to nine colours and start with
    // nine, while "Static" has exactly one.
    const ModeRow modes[] = {
        {"Off", 0, 0x0, 0, 0, 1, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off zone 1", 0, 0x0, 0, 0, 1, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off zone 2", 0, 0x0, 0, 0, 1, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off zone 3", 0, 0x0, 0, 0, 1, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Off zone 4", 0, 0x0, 0, 0, 1, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Static zone 1", 1, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Static zone 2", 1, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Static zone 3", 1, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Static zone 4", 1, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 2, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Breathing zone 1", 2, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Breathing zone 2", 2, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Breathing zone 3", 2, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Breathing zone 4", 2, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Color Cycle", 3, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Color Cycle zone 1", 3, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Color Cycle zone 2", 3, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Color Cycle zone 3", 3, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Color Cycle zone 4", 3, 0x51, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Wave", 4, 0x53, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Wave zone 1", 4, 0x53, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Wave zone 2", 4, 0x53, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Wave zone 3", 4, 0x53, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
        {"Wave zone 4", 4, 0x53, 1, 9, 9, MODE_COLORS_MODE_SPECIFIC, 0, 0, 100, 50},
    };
    ExpectModeRows(dev->modes, modes);
    // The five "Off" modes have no brightness range, and the other twenty start at the full 100.
    const BrightnessRow brightness[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 100, 100},
                                        {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100},
                                        {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100},
                                        {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100},
                                        {0, 100, 100}, {0, 100, 100}, {0, 100, 100}, {0, 100, 100}};
    ExpectModeBrightness(dev->modes, brightness);
    dev.reset();
    FakeHid::Reset();
}

TEST_F(MSIKeyboard1565DetectionTest, RegistrationFindsTheKeyboard)
{
    // The -1 leaves the interface open, so the match rests on the ids, usage page and usage.
    const HIDRegistration rows[] = {{"MSI Keyboard MS_1565", 0x1462, 0x1601, -1, 0x00FF, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    FakeHid::AddDevice(KEYBOARD);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"MSI MS-1565"});    // named from its USB strings
}
