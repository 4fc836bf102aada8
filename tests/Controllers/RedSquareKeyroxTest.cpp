/*
 * Checks the Red Square Keyrox keyboard support from detection to the bytes sent, with a fake HID
 * layer in place of hardware. Most tests detect a device on that layer, change its modes or
 * colours, wait for it to go idle and compare the recorded feature reports with expected bytes;
 * one drives the controller directly to reach inputs the detected keyboard does not produce. The
 * matrix, key name and slot tables are indexed by or hold the same LED numbers, so they must
 * change together. The fake's reports and devices are shared between tests, which is why the plain
 * tests that handle the fake themselves end by resetting it.
 */
#include "AdapterHelpers.h"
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
#include <string>
#include <vector>

namespace
{
// The string ends in U+0141, outside ASCII. KeyboardDevice expects it back as "KXA": only the low
// byte 0x41, which is 'A', survives the narrowing.
const FakeHid::VirtualDevice TKL{"/dev/hidraw41", 0x1A2C, 0x1511, L"KX\x0141"};
const char*                  TKL_NAME = "Red Square Keyrox TKL";

// A payload as the traffic lists show it: report id 0, then the payload bytes.
std::string Feature(const std::string& payload)
{
    // Trailing zero bytes are left out of the listing, so the text can be much shorter than the
    // report. The 521 after the slash is the full length: one report id byte plus a payload of
    // 520.
    return "feature 00 " + payload + " /521";
}

// The last feature report's payload (report id dropped).
std::vector<uint8_t> LastPayload(const std::string& path)
{
    // The empty case is returned as it is, because begin() + 1 on an empty vector would be past
    // its end.
    std::vector<uint8_t> report = FakeHid::LastWritten(path);
    return report.empty() ? report : std::vector<uint8_t>(report.begin() + 1, report.end());
}

class RedSquareKeyroxDetectionTest : public HIDFamilyDetectionTest<&DetectRedSquareKeyroxControllers>
{
};
}

// The TKL layout: the matrix (NO for no key), the key names and each key's
// slot in the colour payload, by LED index.
constexpr uint32_t NO = 0xFFFFFFFF;
// Row by row, 18 entries to a row and 6 rows. Entry 18 is therefore row 1, column 0, and holds LED
// 16, which is "Key: `" in the name list.
const std::vector<uint32_t> TKL_MATRIX = {
        0, NO, 1, 2, 3, 4, 5, 6, 7, 8, NO, 9, 10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, NO, 30, 31, 32,
        33, NO, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
        50, NO, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, NO, 62, NO, NO, NO,
        63, NO, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, NO, 74, NO, NO, 75, NO,
        76, 77, 78, NO, NO, NO, 79, NO, NO, NO, 80, 81, NO, 82, 83, 84, 85, 86,};
// The position in this list is the LED index used in the matrix and in the slot list, so inserting
// a name shifts every later key in both.
const std::vector<std::string> TKL_KEYS = {
        "Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8",
        "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break",
        "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0",
        "Key: -", "Key: =", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up", "Key: Tab", "Key: Q",
        "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]",
        "Key: \\ (ANSI)", "Key: Delete", "Key: End", "Key: Page Down", "Key: Caps Lock", "Key: A", "Key: S", "Key: D",
        "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '", "Key: Enter",
        "Key: Left Shift", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .",
        "Key: /", "Key: Right Shift", "Key: Up Arrow", "Key: Left Control", "Key: Left Windows", "Key: Left Alt",
        "Key: Space", "Key: Right Alt", "Key: Right Fn", "Key: Menu", "Key: Right Control", "Key: Left Arrow",
        "Key: Down Arrow", "Key: Right Arrow",
};
// Slots have gaps and do not simply rise with the LED index. LED 33 (Tab) jumps from 32 to slot
// 37, LED 46 (backslash) uses slot 70, and LED 62 (Enter) goes back to slot 50.
const std::vector<uint32_t> TKL_SLOTS = {
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
        30, 31, 32, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 70, 51, 52, 53, 58, 59, 60, 61, 62, 63, 64,
        65, 66, 67, 68, 69, 50, 75, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 88, 89, 94, 95, 96, 98, 100, 101, 102,
        103, 104, 105, 106,
};

TEST(RedSquareKeyroxTest, ModeTraffic)
{
    // Selecting an effect sends two payloads. The first has 04 in byte 6 and the mode value in
    // byte 8; Wave has value 0, so its listing stops at the 04. The second has 05 in byte 6, the
    // mode value in byte 7, brightness in byte 8, and speed combined with flag bits in byte 10.
    // Spectrum at speed 3 gives 0x80 | 3 = 0x83. From byte 11 comes either the mode's colour or a
    // single ff.
    const TrafficCase cases[] = {
        {"Spectrum at speed 3 sets the speed byte's high bit", SelectNamedMode("Spectrum", [](mode& m) { m.speed = 3; }),
         {Feature("00 00 00 00 01 00 04 00 07"), Feature("00 00 00 00 09 00 05 07 7f ff 83 ff")}},
        {"Wave up at speed 2", SelectNamedMode("Wave", [](mode& m) {
             m.speed     = 2;
             // Direction goes in the upper half of the speed byte: up adds 0x20, so speed 2
             // becomes 0x22. Left adds 0x10 to the default speed 4, giving 0x14, and right leaves
             // 0x04.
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
             // Three different channel values show the order on the wire is red, green, blue. With
             // a fixed colour the 0x80 bit is absent, so byte 10 is 04; the random case below has
             // 84.
             m.colors[0]  = ToRGBColor(0x11, 0x22, 0x33);
             m.brightness = 0x40;
         }),
         {Feature("00 00 00 00 01 00 04 00 02"), Feature("00 00 00 00 09 00 05 02 40 ff 04 11 22 33")}},
        {"Breathe in random colour", SelectNamedMode("Breathe", [](mode& m) { m.color_mode = MODE_COLORS_RANDOM; }),
         {Feature("00 00 00 00 01 00 04 00 02"), Feature("00 00 00 00 09 00 05 02 7f ff 84 ff")}},
        {"Const has no speed: white colour, speed byte 0", SelectNamedMode("Const"),
         {Feature("00 00 00 00 01 00 04 00 01"), Feature("00 00 00 00 09 00 05 01 7f ff 00 ff ff ff")}},
        {"Custom is selected without parameters", [](RGBController& d) {
             // The device starts in Custom, so the case first moves to another mode to make the
             // return to Custom a real change.
             SelectMode(d, ModeIndexOrFail(d, "Breathe"));
             // Breathe's own payloads must be out before the reports are cleared, or they could
             // land in the list that is compared.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SelectMode(d, ModeIndexOrFail(d, "Custom"));
         },
         {Feature("00 00 00 00 01 00 04 00 0c")}},
        {"a colour change outside Custom sends nothing", [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Breathe"));
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             // Both the whole-device and the single-key update are tried, since either could
             // otherwise send a colour payload while an effect is running.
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
        // Red is the LED index plus one, from 1 to 87, so each key has its own nonzero colour and
        // two swapped slots would be noticed.
        dev->colors[i] = ToRGBColor(static_cast<uint8_t>(i + 1), 0x20, 0x30);
    }
    // Custom is the first mode. 0xC0 is above every colour byte used here (red ends at 0x57), so
    // in the payload it can only come from the brightness.
    dev->modes[0].brightness = 0xC0;
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // All 87 keys travel in a single report, not one report per key.
    ASSERT_EQ(HidTraffic(TKL.path).size(), 1u);
    std::vector<uint8_t> p = LastPayload(TKL.path);
    // Checked as fatal because the code below indexes into the payload without further bounds
    // checks.
    ASSERT_EQ(p.size(), RedSquareKeyroxController::PAYLOAD_SIZE);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0xB0, 0x01, 0x07, 0}));

    for(uint32_t led = 0; led < TKL_SLOTS.size(); led++)
    {
        SCOPED_TRACE(led);
        // Colours start after an 8-byte header and take four bytes per slot: red, green, blue,
        // brightness. LED 33 has slot 37, so it is read at 8 + 4 * 37 = 156 and must be 22 20 30
        // c0.
        const size_t at = 8 + 4 * TKL_SLOTS[led];
        EXPECT_EQ(std::vector<uint8_t>(p.begin() + at, p.begin() + at + 4),
                  (std::vector<uint8_t>{static_cast<uint8_t>(led + 1), 0x20, 0x30, 0xC0}));
    }
    // The loop above only looks at slots that belong to keys. Counting the brightness byte over
    // all slots, MAX_SLOT included, also catches a write to a slot no key owns.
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
    // Slot 127 is the last that fits, at bytes 516 to 519. Slot 128 would start at 520, just past
    // the payload, so LED 1 must be dropped without stopping LED 2.
    controller.SetLEDIndexMap({0, 128, 127});
    mode custom;
    custom.value      = RedSquareKeyroxController::CUSTOM_MODE_VALUE;
    custom.brightness = 0x55;
    // Four colours meet a map of three entries, so the last colour has no slot and must be
    // ignored.
    controller.SetLEDColors({custom}, 0, {0x010101, 0x020202, 0x030303, 0x040404});
    std::vector<uint8_t> p = LastPayload(TKL.path);
    ASSERT_EQ(p.size(), RedSquareKeyroxController::PAYLOAD_SIZE);
    std::vector<uint8_t> expected(RedSquareKeyroxController::PAYLOAD_SIZE, 0);
    expected[4] = 0xB0;
    expected[5] = 0x01;
    expected[6] = 0x07;
    // Only LED 0 at offset 8 and LED 2 at offset 516 may appear. Comparing the whole payload
    // afterwards means a stray 02 or 04 anywhere fails the test.
    for(size_t i : {size_t{8}, size_t{8 + 4 * 127}})
    {
        const uint8_t c = i == 8 ? 0x01 : 0x03;
        expected[i] = expected[i + 1] = expected[i + 2] = c;
        expected[i + 3]                                 = 0x55;
    }
    EXPECT_EQ(p, expected);
    // A mode index past the list sends nothing.
    FakeHid::ClearReports();
    // The list holds one mode, so index 1 is the first invalid one; the next call tries a negative
    // index.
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
    // Drops the pauses recorded during detection, so that only those of the mode change are
    // counted.
    clock.ClearSleeps();
    dev->SetActiveMode(ModeIndexOrFail(*dev, "Spectrum"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    // Spectrum sends a select payload and a parameter payload, hence two pauses. Sleeps of other
    // lengths are not counted.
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
    EXPECT_EQ(map.map, TKL_MATRIX);
    EXPECT_EQ(LEDNames(*dev), TKL_KEYS);

    struct Row
    {
        const char*            name;
        int                    value;
        uint32_t               flags;
        uint32_t               color_mode;
        std::vector<rgb_color> colors;
        uint32_t               speed_max, speed, brightness_max, brightness;
    };
    // Base row for the effects that share one white colour and the full speed range; the lambda
    // below copies it and fills in name, value and flags.
    const Row white = {"", 0, 0, MODE_COLORS_MODE_SPECIFIC, {0xFFFFFF}, 4, 4, 127, 127};
    auto      effect = [&](const char* name, int value) {
        Row r   = white;
        r.name  = name;
        r.value = value;
        r.flags = 0xD1;
        return r;
    };
    // Order matters, as rows are compared by index. Custom comes first although its value is 12;
    // the others follow with values 0 to 11, each one place after its value.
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
    // Must be fatal: the loop reads modes by row index and would run past a shorter list.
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
        // The maximum equals the number of colours in the row: one for modes with their own
        // colour, none for the rest.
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
    // The two entries differ only in name and product id; interface, usage page and usage are the
    // same.
    const HIDRegistration rows[] = {
        {"Red Square Keyrox TKL", 0x1A2C, 0x1511, 3, 0xFF00, 0x02},
        {"Red Square Keyrox TKL V2", 0x1A2C, 0x2511, 3, 0xFF00, 0x02},
    };
    // A fatal failure inside a helper only leaves that helper, so this wrapper is what stops the
    // test itself.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 50), (std::vector<std::string>{"Red Square Keyrox TKL", "Red Square Keyrox TKL V2"}));
    RunPass();
    const std::vector<RGBController*>& found = dm->GetRGBControllers();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->modes.size(), found[1]->modes.size());
    EXPECT_EQ(found[0]->leds.size(), 87u);
    EXPECT_EQ(found[1]->leds.size(), 87u);
    // With equal maps, both models place the same LED index at the same matrix position.
    EXPECT_EQ(found[0]->zones[0].matrix_map.map, found[1]->zones[0].matrix_map.map);
}

TEST(RedSquareKeyroxTest, DeviceThatDoesNotOpenGivesNothing)
{
    // A device that cannot be opened must give a null result, not a controller without a working
    // handle.
    EXPECT_EQ(DetectOnFake(DetectRedSquareKeyroxControllers, TKL, TKL_NAME, true), nullptr);
    FakeHid::Reset();
}
