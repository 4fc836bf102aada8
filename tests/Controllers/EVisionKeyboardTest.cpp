/*
 * Runs the detect functions of the EVision keyboards against a fake HID node and checks what the
 * resulting adapter offers and sends. The Keyboard node is handed to a detect function, the
 * adapter that comes back is changed through its modes, colours and update calls, and the 64-byte
 * reports it wrote are compared with lines of hex. The fake HID state is shared by the whole
 * program, so the tests that detect an adapter themselves destroy it and then reset that state.
 * The last test looks at the registrations instead and runs a detection pass over one fake device
 * for each of them.
 */
#include "AdapterHelpers.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ModeRows.h"

#include "Controllers/EVisionKeyboardController/EVisionKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The node has the IDs, interface and usage page of the first registration row below, and its path
// and serial are the ones the identity test expects to find in the adapter.
FakeHid::VirtualDevice Keyboard()
{
    FakeHid::VirtualDevice v = HidRecord("/dev/hidraw30", 0x320F, 0x5000, 1, 0xFF1C, 0, L"EV-1");
    return v;
}

const char* const NAME = "EVision Keyboard 320F:5000";

// The colour block with LED 0 11 22 33 and LED 125 44 55 e6, in frames of 54
// bytes. The frame at 162 (0xA2) and the last one (0xE6) show the signed sum:
// each byte of 0x80 or more takes one from the high byte.
const std::vector<std::string> BLOCK_FRAMES = {
    "output 04 ad 00 11 36 00 00 00 11 22 33 /64",
    "output 04 7d 00 11 36 36 /64",
    "output 04 b3 00 11 36 6c /64",
    "output 04 e9 ff 11 36 a2 /64",
    "output 04 1f 00 11 36 d8 /64",
    "output 04 56 00 11 36 0e 01 /64",
    "output 04 0b 01 11 36 44 01" + RepeatBytes(52, "00") + " 44 55 e6 /64",
};

// Colours the two ends of the block, so that a shifted or shortened block shows. LED 125 starts at
// byte 125 * 3 = 375; the last frame starts at 6 * 54 = 324, so the colour lies 51 bytes into its
// data. With the one byte between address and data, that makes the 52 zeros in the last line of
// BLOCK_FRAMES.
void FirstAndLast(RGBController& d)
{
    d.colors[0]   = ToRGBColor(0x11, 0x22, 0x33);
    d.colors[125] = ToRGBColor(0x44, 0x55, 0xE6);
}

// All three detect functions are named because the registration rows below cover both keyboard
// generations and the Endorfy model, and a detection pass has to build adapters for each.
class EVisionDetectionTest
    : public HIDFamilyDetectionTest<&DetectEVisionKeyboards, &DetectEVisionV2Keyboards, &DetectEndorfyKeyboards>
{
};
}

TEST(EVisionKeyboardTest, Identity)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectEVisionKeyboards, Keyboard(), NAME);
    ASSERT_NE(d, nullptr);
    ExpectIdentity(*d, {NAME, "EVision", "EVision Keyboard Device", "", "EV-1", "HID: /dev/hidraw30",
                        DEVICE_TYPE_KEYBOARD});
    ASSERT_EQ(d->zones.size(), 1u);
    EXPECT_EQ(d->zones[0].leds_count, 126u);
    EXPECT_EQ(d->leds[125].name, "Keyboard LED 125");
    EXPECT_EQ(d->modes[d->active_mode].name, "Custom");
    // The first adapter goes before the same node is detected again, this time with the open call
    // failing; the detect function must then return no adapter.
    d.reset();
    EXPECT_EQ(DetectOnFake(DetectEVisionKeyboards, Keyboard(), NAME, true), nullptr) << "open fails";
    FakeHid::Reset();
}

TEST(EVisionKeyboardTest, ModeTableAndMatrix)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectEVisionKeyboards, Keyboard(), NAME);
    ASSERT_NE(d, nullptr);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Custom", 0x14, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Color Wave", 0x02, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 5, 0, 3},
        {"Color Wave (Short)", 0x01, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 5, 0, 3},
        {"Color Wheel", 0x03, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 5, 0, 3},
        {"Spectrum Cycle", 0x04, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 0, 3},
        {"Breathing", 0x05, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 5, 0, 3},
        {"Hurricane", 0x0D, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 5, 0, 3},
        {"Accumulate", 0x0E, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 5, 0, 3},
        {"Starlight", 0x0A, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 5, 0, 3},
        {"Visor", 0x10, 0x2D0, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Static", 0x06, 0x2D0, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Rainbow Circle", 0x12, 0x290, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 0, 0},
        {"Vertical Rainbow", 0x0C, 0x2D5, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_UP, 5, 0, 3},
        {"Blooming", 0x0B, 0x2D1, 0, 0, 0, MODE_COLORS_RANDOM, 0, 5, 0, 3},
        {"Reactive", 0x07, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 5, 0, 3},
        {"Reactive Ripple", 0x08, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 5, 0, 3},
        {"Reactive Line", 0x09, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 5, 0, 3},
    };
    // A fatal failure inside a helper leaves just that helper. The wrapper ends the test as well,
    // so the loop below does not run over a table already known to be wrong.
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(d->modes, rows));
    for(const mode& m : d->modes)
    {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.brightness_min, 0u);
        EXPECT_EQ(m.brightness_max, 4u);
        EXPECT_EQ(m.brightness, 4u);
    }
    const char* const matrix[] = {
        "0 . 1 2 3 4 . 5 6 7 8 . 9 10 11 12 14 15 16 . . . .",
        "21 22 23 24 25 26 27 28 29 30 31 . 32 33 34 . 35 36 37 38 39 40 41",
        "42 . 43 44 45 46 . 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62",
        "63 . 64 65 66 67 . 68 69 70 71 72 73 74 76 . . . . 80 81 82 .",
        "84 . 86 87 88 89 . 90 . 91 92 93 94 95 97 . . 99 . 101 102 103 104",
        "105 106 107 . . . . 108 . . . . 109 110 111 113 119 120 121 123 . 124 .",
    };
    // Each row has 23 cells. The zone counts 126 LEDs, but some indices have no cell: the first
    // row goes from 12 to 14 and ends at 16, and the second starts at 21.
    ExpectMatrixRows(d->zones[0].matrix_map, matrix, 23);
    d.reset();
    FakeHid::Reset();
}

TEST(EVisionKeyboardTest, Traffic)
{
    // In each frame the checksum follows the report ID, low byte first; then come command, data
    // length, address and one more byte, with data from byte 8. The mode data starts with the
    // mode's value and its brightness, then the speed: Vertical Rainbow sends 0c 04 03, the value,
    // brightness and starting speed of its row in the mode table.
    const TrafficCase cases[] = {
        // Signed sum: 06 08 06 04 FF gives 0x17; an unsigned one would give 0x117.
        {"Static red at brightness 4", SelectNamedMode("Static", [](mode& m) { m.colors[0] = ToRGBColor(0xFF, 0, 0); }),
         {"output 04 17 00 06 08 00 00 00 06 04 00 00 00 ff /64"}},
        {"Rainbow Circle: random, black", SelectNamedMode("Rainbow Circle"),
         {"output 04 25 00 06 08 00 00 00 12 04 00 00 01 /64"}},
        {"Vertical Rainbow defaults", SelectNamedMode("Vertical Rainbow"),
         {"output 04 23 00 06 08 00 00 00 0c 04 03 02 /64"}},
        {"All LEDs",
         [](RGBController& d) {
             FirstAndLast(d);
             d.UpdateLEDs();
         },
         BLOCK_FRAMES},
        {"One LED sends the whole block",
         [](RGBController& d) {
             FirstAndLast(d);
             d.UpdateSingleLED(125);
         },
         BLOCK_FRAMES},
    };
    ExpectTrafficTable(DetectEVisionKeyboards, Keyboard(), NAME, cases);
}

TEST(EVisionKeyboardTest, RepliesAreAwaitedWithABound)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectEVisionKeyboards, Keyboard(), NAME);
    ASSERT_NE(d, nullptr);
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    // The block goes out as seven frames and each is followed by one read, hence seven timeouts.
    // In hidapi a negative timeout blocks until a report comes, which would hang on a keyboard
    // that stays silent, and 0 does not wait at all.
    const std::vector<int> timeouts = ReadTimeouts(Keyboard().path);
    ASSERT_EQ(timeouts.size(), 7u);
    for(int t : timeouts)
    {
        EXPECT_GT(t, 0);
    }
    d.reset();
    FakeHid::Reset();
}

TEST_F(EVisionDetectionTest, Registrations)
{
    const HIDRegistration rows[] = {
        {"EVision Keyboard 320F:5000", 0x320F, 0x5000, 1, 0xFF1C},
        {"EVision Keyboard 320F:502A", 0x320F, 0x502A, 1, 0xFF1C},
        {"EVision Keyboard 320F:505B", 0x320F, 0x505B, 1, 0xFF1C},
        {"EVision Keyboard 320F:5064", 0x320F, 0x5064, 1, 0xFF1C},
        {"EVision Keyboard 320F:5078", 0x320F, 0x5078, 1, 0xFF1C},
        {"EVision Keyboard 320F:5084", 0x320F, 0x5084, 1, 0xFF1C},
        {"EVision Keyboard 0C45:5004", 0x0C45, 0x5004, 1, 0xFF1C},
        {"EVision Keyboard 0C45:5104", 0x0C45, 0x5104, 1, 0xFF1C},
        {"EVision Keyboard 0C45:5204", 0x0C45, 0x5204, 1, 0xFF1C},
        {"EVision Keyboard 0C45:652F", 0x0C45, 0x652F, 1, 0xFF1C},
        {"EVision Keyboard 0C45:7672", 0x0C45, 0x7672, 1, 0xFF1C},
        {"EVision Keyboard 0C45:7698", 0x0C45, 0x7698, 1, 0xFF1C},
        {"EVision Keyboard 0C45:8520", 0x0C45, 0x8520, 1, 0xFF1C},
        {"EVision Keyboard 320F:5041", 0x320F, 0x5041, 1, 0xFF1C},
        {"Endorfy Omnis", 0x3299, 0x0012, 1, 0xFF1C},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The second-generation keyboards stay silent here: one adapter each would
    // still be built, with the logo, edge and second zone beside it.
    std::vector<std::string> expected = AddHIDDevicesFor(rows, 30);
    // The Endorfy name is added a second time on purpose: its second zone carries the same name as
    // the keys. The 15 rows and these three make 18 names.
    for(const char* extra : {"EVision Keyboard 320F:5041 Edge", "EVision Keyboard 320F:5041 Logo", "Endorfy Omnis"})
    {
        expected.push_back(extra);
    }
    RunPass();
    std::vector<std::string> names = ControllerNames();
    // Both lists are sorted, so the order in which the pass finds the devices does not matter,
    // while a missing or doubled name still does.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}
