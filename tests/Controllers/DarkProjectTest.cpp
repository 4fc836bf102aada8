/*
 * Checks the Dark Project keyboard driver against a fake HID device: what detection builds from
 * it, and the exact bytes that colour updates send. The colour tests compare whole 256-byte
 * reports, so a stray byte fails them as surely as a wrong colour. Two tests go through the
 * detected RGBController, two drive the controller class directly, and the last runs the
 * registered detector in a pass. The fake HID state is shared by the tests, so the first four
 * reset it when they finish.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/DarkProjectController/DarkProjectControllerDetect.h"
#include "Controllers/DarkProjectController/DarkProjectKeyboardController.h"

#include <gtest/gtest.h>

namespace
{
// The identity check spells this path out again inside its "HID: ..." location string, so a change
// here has to be made there too.
const char* PATH = "/dev/hidraw24";
const char* NAME = "Dark Project KD3B V2";

// The interface number has to agree with the registration row tested at the end, and the serial
// number with the one in the identity check.
const FakeHid::VirtualDevice KEYBOARD = [] {
    FakeHid::VirtualDevice v{PATH, 0x195D, 0x2061};
    v.interface_number = 2;
    v.serial_number    = L"KD3B";
    return v;
}();

// Header and zeros, with (byte, value) pairs set.
std::vector<uint8_t> ColourReport(uint8_t page, std::vector<std::pair<std::size_t, uint8_t>> set)
{
    // Colours travel as planes, not as triples. Page 0 holds red from byte 5 and green from byte
    // 107, page 1 holds blue from byte 5, so a key in slot 5 uses bytes 10 and 112 of page 0 and
    // byte 10 of page 1.
    std::vector<uint8_t> r(256, 0);
    r[0] = 0x08;
    r[1] = 0x07;
    r[3] = page;
    for(auto [at, value] : set)
    {
        r[at] = value;
    }
    return r;
}

// Every key with its name and report slot, and the matrix, as the keyboard's table gives them.
struct Key
{
    const char* name;
    std::size_t slot;
};
// The order is the LED order, which differs from the slot order. Slots run down the columns, six
// to a column: slot 13 is column 2, row 1 (W). The function keys take row 5, after the bottom row
// at 4, which is why Escape is 5 and the key below it is 0.
const Key KEYS[87] = {
    {"Key: Escape", 5}, {"Key: F1", 11}, {"Key: F2", 17}, {"Key: F3", 23},
    {"Key: F4", 29}, {"Key: F5", 35}, {"Key: F6", 41}, {"Key: F7", 47},
    {"Key: F8", 53}, {"Key: F9", 59}, {"Key: F10", 65}, {"Key: F11", 71},
    {"Key: F12", 77}, {"Key: Print Screen", 83}, {"Key: Scroll Lock", 89}, {"Key: Pause/Break", 95},
    {"Key: `", 0}, {"Key: 1", 6}, {"Key: 2", 12}, {"Key: 3", 18},
    {"Key: 4", 24}, {"Key: 5", 30}, {"Key: 6", 36}, {"Key: 7", 42},
    {"Key: 8", 48}, {"Key: 9", 54}, {"Key: 0", 60}, {"Key: -", 66},
    {"Key: =", 72}, {"Key: Backspace", 78}, {"Key: Insert", 84}, {"Key: Home", 90},
    {"Key: Page Up", 96}, {"Key: Tab", 1}, {"Key: Q", 7}, {"Key: W", 13},
    {"Key: E", 19}, {"Key: R", 25}, {"Key: T", 31}, {"Key: Y", 37},
    {"Key: U", 43}, {"Key: I", 49}, {"Key: O", 55}, {"Key: P", 61},
    {"Key: [", 67}, {"Key: ]", 73}, {"Key: \\ (ANSI)", 79}, {"Key: Delete", 85},
    {"Key: End", 91}, {"Key: Page Down", 97}, {"Key: Caps Lock", 2}, {"Key: A", 8},
    {"Key: S", 14}, {"Key: D", 20}, {"Key: F", 26}, {"Key: G", 32},
    {"Key: H", 38}, {"Key: J", 44}, {"Key: K", 50}, {"Key: L", 56},
    {"Key: ;", 62}, {"Key: '", 68}, {"Key: Enter", 80}, {"Key: Left Shift", 3},
    {"Key: Z", 15}, {"Key: X", 21}, {"Key: C", 27}, {"Key: V", 33},
    {"Key: B", 39}, {"Key: N", 45}, {"Key: M", 51}, {"Key: ,", 57},
    {"Key: .", 63}, {"Key: /", 69}, {"Key: Right Shift", 81}, {"Key: Up Arrow", 93},
    {"Key: Left Control", 4}, {"Key: Left Windows", 10}, {"Key: Left Alt", 16}, {"Key: Space", 34},
    {"Key: Right Alt", 52}, {"Key: Right Fn", 58}, {"Key: Menu", 64}, {"Key: Right Control", 76},
    {"Key: Left Arrow", 88}, {"Key: Down Arrow", 94}, {"Key: Right Arrow", 100},
};
// Numbers are indices into KEYS, not report slots, and a dot is a position without a key. Each row
// has 18 entries, the width given to ExpectMatrixRows.
const char* const KEY_MATRIX[6] = {
    "0 . 1 2 3 4 5 6 7 8 . 9 10 11 12 13 14 15",
    "16 17 18 19 20 21 22 23 24 25 26 27 28 29 . 30 31 32",
    "33 . 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49",
    "50 . 51 52 53 54 55 56 57 58 59 60 61 . 62 . . .",
    "63 . 64 65 66 67 68 69 70 71 72 73 . 74 . . 75 .",
    "76 77 78 . . . 79 . . . 80 81 . 82 83 84 85 86",
};

// Tests in one GoogleTest suite must share a fixture class, so the registration test gets its own
// suite name beside the plain DarkProjectTest cases.
class DarkProjectDetectionTest : public HIDFamilyDetectionTest<&DetectDarkProjectKeyboardControllers>
{
};
}

TEST(DarkProjectTest, IdentityAndZone)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectDarkProjectKeyboardControllers, KEYBOARD, NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {NAME, "Dark Project", "Dark Project Keyboard Device", "", "KD3B", "HID: /dev/hidraw24",
                          DEVICE_TYPE_KEYBOARD});
    const ModeRow modes[] = {{"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    ExpectModeBrightness(dev->modes, std::vector<BrightnessRow>{{0, 0, 0}});
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 87, 87, 87, 0}};
    ExpectZoneRows(dev->zones, zones);
    ExpectMatrixRows(dev->zones[0].matrix_map, KEY_MATRIX, 18);
    // This has to be fatal, because the loop below indexes 87 LEDs.
    ASSERT_EQ(dev->leds.size(), 87u);
    for(size_t i = 0; i < 87; i++)
    {
        EXPECT_EQ(dev->GetLEDName(i), KEYS[i].name) << "LED " << i;
        EXPECT_EQ(dev->leds[i].value, i) << "LED " << i;
    }
    // Detection alone must not send the keyboard anything.
    EXPECT_TRUE(HidTraffic(PATH).empty());
    dev.reset();
    FakeHid::Reset();
}

TEST(DarkProjectTest, KeysGoToTheirSlotsInBothPlanes)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectDarkProjectKeyboardControllers, KEYBOARD, NAME);
    ASSERT_NE(dev, nullptr);
    dev->SetColor(16, ToRGBColor(0x11, 0x22, 0x33));    // "Key: `", slot 0
    dev->SetColor(0, ToRGBColor(0x44, 0x55, 0x66));     // Escape, slot 5
    dev->SetColor(86, ToRGBColor(0x77, 0x88, 0x99));    // Right Arrow, slot 100
    dev->UpdateLEDs();
    // UpdateLEDs may still be at work when it returns, so the reports are read only once the
    // device is idle.
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Right Arrow has the highest slot, 100, and so marks the end of each plane: red at 105, green
    // at 207, blue at 105 on the second page. Keys that were never coloured must stay zero.
    const std::vector<std::vector<uint8_t>> expected = {
        ColourReport(0, {{5, 0x11}, {107, 0x22}, {10, 0x44}, {112, 0x55}, {105, 0x77}, {207, 0x88}}),
        ColourReport(1, {{5, 0x33}, {10, 0x66}, {105, 0x99}}),
    };
    EXPECT_EQ(OutputReports(PATH), expected);

    FakeHid::ClearReports();
    // There is no wait here: both reports must be there as soon as the call returns.
    dev->UpdateZoneLEDs(0);    // the one zone holds every key
    EXPECT_EQ(OutputReports(PATH), expected);
    dev.reset();
    FakeHid::Reset();
}

// Each key in its own slot: red i + 1, green 0x60 + i, blue 0xFF - i.
TEST(DarkProjectTest, EveryKeyInItsSlot)
{
    FakeHid::Reset();
    // The device has to exist before hid_open_path is called on its path.
    FakeHid::AddDevice(KEYBOARD);
    DarkProjectKeyboardController controller(hid_open_path(PATH), PATH, NAME);
    std::vector<rgb_color>                     colours;
    std::vector<std::pair<std::size_t, uint8_t>> plane_1, plane_2;
    for(size_t i = 0; i < 87; i++)
    {
        // Red runs from 0x01 to 0x57, green from 0x60 to 0xB6 and blue from 0xFF down to 0xA9.
        // None is zero and the three differ within a key, so a missing key or swapped channels
        // show up.
        const auto red = static_cast<uint8_t>(i + 1), green = static_cast<uint8_t>(0x60 + i),
                   blue = static_cast<uint8_t>(0xFF - i);
        colours.push_back(ToRGBColor(red, green, blue));
        plane_1.push_back({5 + KEYS[i].slot, red});
        plane_1.push_back({107 + KEYS[i].slot, green});
        plane_2.push_back({5 + KEYS[i].slot, blue});
    }
    controller.SetLEDs(colours);
    EXPECT_EQ(OutputReports(PATH), (std::vector<std::vector<uint8_t>>{ColourReport(0, plane_1), ColourReport(1, plane_2)}));
    FakeHid::Reset();
}

TEST(DarkProjectTest, AShortListLeavesTheRestBlack)
{
    FakeHid::Reset();
    FakeHid::AddDevice(KEYBOARD);
    DarkProjectKeyboardController controller(hid_open_path(PATH), PATH, NAME);
    // Lights the whole keyboard first, so that colours left over from an earlier call would show
    // in the second one. The short list then covers only Escape, at bytes 10 and 112.
    controller.SetLEDs(std::vector<rgb_color>(87, ToRGBColor(1, 2, 3)));
    FakeHid::ClearReports();
    controller.SetLEDs({ToRGBColor(4, 5, 6)});
    const std::vector<std::vector<uint8_t>> expected = {ColourReport(0, {{10, 4}, {112, 5}}),
                                                        ColourReport(1, {{10, 6}})};
    EXPECT_EQ(OutputReports(PATH), expected);
    FakeHid::Reset();
}

TEST_F(DarkProjectDetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{NAME, 0x195D, 0x2061, 2, 0xFFC2, 0x0004}};
    // A fatal failure inside a helper only leaves the helper; this wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 40), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
}
