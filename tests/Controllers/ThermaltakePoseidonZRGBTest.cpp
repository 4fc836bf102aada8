/*
 * Checks the Thermaltake Poseidon Z RGB keyboard detector on a fake HID device, byte for byte.
 * Expected reports are built by Report and Control, and KEY_POSITIONS turns an LED index into its
 * byte offset, so the traffic table can state what each colour or mode change must send. The
 * layout test then ties the same LED indices to key names and to cells of the matrix. The last
 * test finds the keyboard through its registration instead of calling the detector directly.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"
#include "RangeWithout.h"

#include "Controllers/ThermaltakePoseidonZRGBController/ThermaltakePoseidonZRGBControllerDetect.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
const FakeHid::VirtualDevice KEYBOARD = HidRecord("/dev/hidraw9", 0x264A, 0x3006, 1, 0xFF01, 0x0001);
const char* const            NAME     = "Thermaltake Poseidon Z RGB";

// A 264-byte feature report: its four header bytes and these (offset, value) bytes.
std::string Report(const std::string& header, std::initializer_list<std::pair<size_t, uint8_t>> set = {})
{
    // The header is padded with zeros to 264 bytes, so each byte a caller does not set is also
    // expected to be zero.
    std::vector<uint8_t> bytes = Bytes(header, 264);
    for(const auto& [offset, value] : set)
    {
        // The offset is not checked against the size. The highest one used here is 257, the green
        // byte of the last key.
        bytes[offset] = value;
    }
    return TrafficLine("feature", bytes, bytes.size());
}

// Builds the effect report. Only direction, mode and speed vary, in bytes 10, 12 and 18; the other
// set bytes are the same for each effect. Wave to the right at speed 16 therefore has 1 in byte
// 10, 3 in byte 12 and 0x10 in byte 18.
std::string Control(uint8_t mode, uint8_t direction, uint8_t speed)
{
    return Report("07 02 01 00", {{8, 0x01}, {10, direction}, {12, mode}, {13, 0x04}, {16, 0x08}, {18, speed}, {19, 0x50}});
}

void SetKey(RGBController& d, uint32_t led)
{
    // Three different channel values make a swapped colour plane show up. This only stores the
    // colour, and the caller picks which update sends it.
    d.SetColor(led, ToRGBColor(0x11, 0x22, 0x33));
}

// The LEDs' names in LED order.
const char* const KEY_NAMES[] = {
    "Key: Escape", "Key: `", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control", "Key: Left Arrow", "Key: Insert",
    "Key: F1", "Key: 1", "Key: Q", "Key: A", "Key: Left Windows", "Key: Down Arrow", "Key: Delete", "Key: F2",
    "Key: 2", "Key: W", "Key: S", "Key: Left Alt", "Key: Right Arrow", "Key: Home", "Key: F3", "Key: 3",
    "Key: E", "Key: D", "Key: Z", "Key: Up Arrow", "Key: End", "Key: F4", "Key: 4", "Key: R",
    "Key: F", "Key: X", "Key: Space", "Key: Number Pad 4", "Key: Page Up", "Key: F5", "Key: 5", "Key: T",
    "Key: G", "Key: C", "Key: Number Pad 1", "Key: Page Down", "Key: F6", "Key: 6", "Key: Y", "Key: H",
    "Key: V", "Key: Number Pad 2", "Key: Num Lock", "Key: F7", "Key: 7", "Key: U", "Key: J", "Key: B",
    "Key: Number Pad 0", "Key: Number Pad 7", "Key: F8", "Key: 8", "Key: I", "Key: K", "Key: N", "Key: Number Pad 6",
    "Key: Number Pad /", "Key: F9", "Key: 9", "Key: O", "Key: L", "Key: M", "Key: Right Alt", "Key: Number Pad 3",
    "Key: Number Pad 8", "Key: F10", "Key: 0", "Key: P", "Key: ;", "Key: ,", "Key: Right Fn", "Key: Number Pad .",
    "Key: Number Pad *", "Key: F11", "Key: -", "Key: [", "Key: '", "Key: .", "Key: Number Pad +", "Key: Number Pad 9",
    "Key: F12", "Key: =", "Key: ]", "Key: /", "Key: Menu", "Key: Number Pad -", "Key: Print Screen", "Key: \\ (ANSI)",
    "Key: Enter", "Key: Right Control", "Key: Number Pad Enter", "Key: Number Pad 5", "Key: Scroll Lock", "Key: Right Shift", "Key: Pause/Break", "Key: Backspace",
};

// The colour byte position of each LED: 8 to 129 without these.
const std::vector<uint32_t> KEY_POSITIONS =
    RangeWithout(8, 129, {20, 28, 37, 53, 61, 69, 77, 101, 107, 110, 113, 116, 121, 122, 123, 125, 126, 127});

class PoseidonZRGBDetectionTest : public HIDFamilyDetectionTest<&DetectThermaltakePoseidonZRGBControllers>
{
};
}

TEST(ThermaltakePoseidonZRGBTest, FeatureReports)
{
    // Direct mode sends two reports: the first holds red at the LED's position and green 128 bytes
    // further on, the second holds blue at the position. The other modes send one report for each
    // colour plane and then the effect report, but selecting such a mode sends the effect report
    // alone. Backspace, LED 103, sits at 129, so its green lands at 257.
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"direct: Escape", [](RGBController& d) { SetKey(d, 0); d.UpdateLEDs(); },
         {Report("07 0e 01 01", {{8, 0x11}, {136, 0x22}}), Report("07 0e 01 02", {{8, 0x33}})}},
        {"direct: Backspace at the last position", [](RGBController& d) { SetKey(d, 103); d.UpdateSingleLED(103); },
         {Report("07 0e 01 01", {{129, 0x11}, {257, 0x22}}), Report("07 0e 01 02", {{129, 0x33}})}},
        {"direct: LED 12 skips position 20", [](RGBController& d) { SetKey(d, 12); d.UpdateZoneLEDs(0); },
         {Report("07 0e 01 01", {{21, 0x11}, {149, 0x22}}), Report("07 0e 01 02", {{21, 0x33}})}},
        {"direct: LED i red i + 1, green 0x80 + i, blue 0xFF - i, each at its position", [](RGBController& d) {
             for(uint32_t i = 0; i < 104; i++)
             {
                 // With 104 LEDs red runs from 0x01 to 0x68, green from 0x80 to 0xE7 and blue from
                 // 0x98 to 0xFF. No value is zero or repeats within a plane, so two exchanged LEDs
                 // cannot pass.
                 d.SetColor(i, ToRGBColor(i + 1, 0x80 + i, 0xFF - i));
             }
             d.UpdateLEDs();
         },
         [] {
             std::vector<uint8_t> first = Bytes("07 0e 01 01", 264), second = Bytes("07 0e 01 02", 264);
             const std::vector<uint32_t>& positions = KEY_POSITIONS;
             for(size_t i = 0; i < positions.size(); i++)
             {
                 // LED 12 falls on position 21 because 20 is left out: red 0x0D at 21 and green
                 // 0x8C at 149 in the first report, blue 0xF3 at 21 in the second.
                 first[positions[i]]       = static_cast<uint8_t>(i + 1);
                 first[positions[i] + 128] = static_cast<uint8_t>(0x80 + i);
                 second[positions[i]]      = static_cast<uint8_t>(0xFF - i);
             }
             return std::vector<std::string>{TrafficLine("feature", first, 264), TrafficLine("feature", second, 264)};
         }()},
        {"selecting static sends its effect", SelectNamedMode("Static"), {Control(0, 0, 0)}},
        {"static: three planes and the effect", [](RGBController& d) {
             SelectNamedMode("Static")(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Drops the effect report that selecting Static has just sent, so the list below
             // holds the LED update alone.
             FakeHid::ClearReports();
             SetKey(d, 11);
             d.UpdateLEDs();
         },
         {Report("07 09 01 01", {{19, 0x11}}), Report("07 09 01 02", {{19, 0x22}}), Report("07 09 01 03", {{19, 0x33}}),
          Control(0, 0, 0)}},
        {"wave: mode 3, left, speed 5, repeated by an LED update", [](RGBController& d) {
             SelectNamedMode("Wave")(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Nothing is cleared here, so the selection's own effect report comes first in the
             // expected list. No colour was set, which leaves the three planes empty.
             d.UpdateLEDs();
         },
         {Control(3, 0, 5), Report("07 09 01 01"), Report("07 09 01 02"), Report("07 09 01 03"), Control(3, 0, 5)}},
        {"wave to the right at speed 16", SelectNamedMode("Wave", [](mode& m) {
             m.direction = MODE_DIRECTION_RIGHT;
             m.speed     = 16;
         }),
         {Control(3, 1, 16)}},
        {"reactive", SelectNamedMode("Reactive"), {Control(1, 0, 0)}},
    };
    ExpectTrafficTable(DetectThermaltakePoseidonZRGBControllers, KEYBOARD, NAME, cases);
}

TEST(ThermaltakePoseidonZRGBTest, AdapterAndLayout)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectThermaltakePoseidonZRGBControllers, KEYBOARD, NAME);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, NAME);
    EXPECT_EQ(d->location, "HID: /dev/hidraw9");
    // Direct and Static share value 0, so the value alone cannot tell them apart. Wave's speed
    // range runs downwards, from 16 to 5, and it starts at 5.
    const ModeRow modes[] = {
        {"Direct", 0, 0x020, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Wave", 3, 0x203, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 16, 5, 5},
        {"Ripple", 4, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Reactive", 1, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d->modes, modes));
    // Fatal on a mismatch, because the loop below indexes leds by the length of KEY_NAMES.
    ASSERT_EQ(d->leds.size(), std::size(KEY_NAMES));
    for(size_t i = 0; i < std::size(KEY_NAMES); i++)
    {
        EXPECT_EQ(d->leds[i].name, KEY_NAMES[i]) << i;
        EXPECT_EQ(d->leds[i].value, 0u) << i;
    }
    const matrix_map& m = d->zones.at(0).matrix_map;
    ASSERT_EQ(m.height, 6u);
    ASSERT_EQ(m.width, 23u);
    const uint32_t              __     = 0xFFFFFFFF;
    // Six rows of 23 cells, read row by row, with __ marking a cell without a key. Backspace, LED
    // 103, is in row 1, column 14, which is entry 37. The 104 LEDs leave 34 cells empty.
    const std::vector<uint32_t> matrix = {
        0, __, 8, 15, 22, 29, __, 37, 44, 51, 58, __, 65, 73, 81, 88, 94, 100, 102, __, __, __, __,
        1, 9, 16, 23, 30, 38, 45, 52, 59, 66, 74, __, 82, 89, 103, __, 7, 21, 36, 50, 64, 80, 93,
        2, __, 10, 17, 24, 31, __, 39, 46, 53, 60, 67, 75, 83, 90, 95, 14, 28, 43, 57, 72, 87, 86,
        3, __, 11, 18, 25, 32, __, 40, 47, 54, 61, 68, 76, 84, 96, __, __, __, __, 35, 99, 63, __,
        4, __, 26, 33, 41, 48, __, 55, __, 62, 69, 77, 85, 91, 101, __, __, 27, __, 42, 49, 71, 98,
        5, 12, 19, __, __, __, __, 34, __, __, __, __, 70, 78, 92, 97, 6, 13, 20, 56, __, 79, __,
    };
    EXPECT_EQ(m.map, matrix);
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectThermaltakePoseidonZRGBControllers, KEYBOARD, NAME, true), nullptr);
    FakeHid::Reset();
}

TEST_F(PoseidonZRGBDetectionTest, RegistrationFindsTheKeyboard)
{
    // Interface 1 and the usage page are fixed here, but the usage is left open with -1.
    const HIDRegistration rows[] = {{NAME, 0x264A, 0x3006, 1, 0xFF01, -1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    ASSERT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
