/*
 * Checks the raw HID reports that EVGA keyboards receive for start-up, per-key colours, effects
 * and saving, along with the mode, zone and LED tables. Detect builds a device on one fake HID
 * node, After clears that node's record, runs an action, waits for the device to go idle and
 * returns what was sent. The helpers Heads and Total then reduce the reports to their first bytes
 * and their checksum. The record belongs to the node's path and not to a device, so it has to be
 * cleared before the action under test.
 */
#include "AdapterTables.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "MatrixRows.h"
#include "ModeRows.h"

#include "Controllers/EVGAUSBController/EVGAKeyboardController.h"
#include "Controllers/EVGAUSBController/EVGAUSBControllerDetect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace
{
// The product id alone separates the models here: 2608 and 260E give 108 LEDs, 260A and 2610 give
// 132.
FakeHid::VirtualDevice Keyboard(uint16_t pid)
{
    return HidRecord("/dev/hidraw4", 0x3842, pid, 1, 0x0008, 0x004B);
}

std::unique_ptr<RGBController> Detect(uint16_t pid = 0x2608)
{
    // The same name is passed for all product ids, so the name cannot be what selects the LED
    // count.
    return DetectOnFake(DetectEVGAKeyboardControllers, Keyboard(pid), "EVGA Z15 Keyboard");
}

// Copies the bytes, so a result stays usable after the next ClearReports.
std::vector<std::vector<uint8_t>> Sent()
{
    std::vector<std::vector<uint8_t>> out;
    for(const FakeHid::Report& r : FakeHid::Reports("/dev/hidraw4"))
    {
        out.push_back(r.bytes);
    }
    return out;
}

std::vector<std::vector<uint8_t>> After(RGBController& d, const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(d);
    // The record is read once the device is idle; reading it earlier could miss reports still to
    // be sent.
    EXPECT_TRUE(WaitForDeviceIdle(d));
    return Sent();
}

// The first four bytes of each report: release, selection, mode report...
std::vector<std::string> Heads(const std::vector<std::vector<uint8_t>>& reports)
{
    std::vector<std::string> out;
    for(const std::vector<uint8_t>& r : reports)
    {
        // Gives text such as "07 ea 02 0c /136". A report must hold at least four bytes.
        out.push_back(Hex(r.data(), 4) + " /" + std::to_string(r.size()));
    }
    return out;
}

// Data bytes and checksum add up to zero.
uint8_t Total(const std::vector<uint8_t>& r)
{
    uint8_t sum = 0;
    // Byte 7 is the checksum and the data starts at byte 8; the bytes before them are not covered.
    // With 108 lit slots of FF and black colours the data adds up to 27540, which is 0x94 in eight
    // bits, so the checksum is 0x6C and the sum wraps to zero.
    for(size_t i = 7; i < r.size(); i++)
    {
        sum = static_cast<uint8_t>(sum + r[i]);
    }
    return sum;
}

// As long as the per-key colour report, but with 00 in byte 3 where that one has 01.
const std::string RELEASE = "06 ea 02 00 /792";

// The per-key report slot of each LED, twelve LEDs a line, as the keyboard's table gives them.
const uint8_t SLOTS[132] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,     //
    13,  14,  15,  16,  22,  23,  24,  25,  26,  27,  28,  29,     //
    30,  31,  32,  33,  34,  35,  36,  37,  38,  44,  45,  46,     //
    47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,     //
    59,  60,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,     //
    76,  77,  78,  83,  84,  85,  86,  87,  88,  89,  90,  91,     //
    92,  93,  94,  96,  103, 104, 105, 106, 107, 108, 109, 110,    //
    111, 112, 113, 39,  40,  41,  42,  64,  101, 98,  99,  100,    //
    79,  80,  81,  61,  62,  63,  114, 115, 18,  19,  20,  118,    //
    176, 177, 178, 179, 180, 181, 182, 183, 184, 160, 161, 162,    //
    163, 164, 165, 166, 167, 168, 0,   21,  43,  65,  82,  102,    //
};

// Numbers are LED indices and dots are positions without an LED. Indices do not simply run from
// left to right: the number pad's Enter is 92 and stands in the row of Left Shift, after keys 93
// to 95.
const char* const KEY_MATRIX[6] = {
    "0 . 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 104 105 106 107",
    "16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 87 88 89 90",
    "33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 99 100 101 91",
    "50 51 52 53 54 55 56 57 58 59 60 61 62 . . . . 96 97 98 .",
    "63 . 64 65 66 67 68 69 70 71 72 73 74 . . 75 . 93 94 95 92",
    "76 77 78 . . . 79 . . . 80 81 82 83 84 85 86 102 . 103 .",
};

// Listed by LED index, as SLOTS is: entry 0, Escape, goes with slot 1.
const char* const KEY_NAMES[108] = {
    "Key: Escape", "Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8",
    "Key: F9", "Key: F10", "Key: F11", "Key: F12", "Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break",
    "Key: `", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0",
    "Key: -", "Key: =", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up", "Key: Tab", "Key: Q",
    "Key: W", "Key: E", "Key: R", "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [",
    "Key: ]", "Key: \\ (ANSI)", "Key: Delete", "Key: End", "Key: Page Down", "Key: Caps Lock", "Key: A",
    "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J", "Key: K", "Key: L", "Key: ;", "Key: '",
    "Key: Enter", "Key: Left Shift", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M",
    "Key: ,", "Key: .", "Key: /", "Key: Right Shift", "Key: Up Arrow", "Key: Left Control",
    "Key: Left Windows", "Key: Left Alt", "Key: Space", "Key: Right Alt", "Key: Right Fn", "Key: Menu",
    "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "Key: Num Lock",
    "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -", "Key: Number Pad +", "Key: Number Pad Enter",
    "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad 4", "Key: Number Pad 5",
    "Key: Number Pad 6", "Key: Number Pad 7", "Key: Number Pad 8", "Key: Number Pad 9", "Key: Number Pad 0",
    "Key: Number Pad .", "Key: Media Previous", "Key: Media Play/Pause", "Key: Media Next", "Key: Media Mute",
};

// LED i's colour: every channel of every LED its own value.
rgb_color DistinctColour(size_t i)
{
    // The casts wrap at 256: LED 60 gives (60, 160, 4). The three channels of one LED still
    // differ, so a swapped channel order is noticed.
    return ToRGBColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i + 100), static_cast<uint8_t>(i + 200));
}

class EVGAKeyboardDetectionTest
    : public HIDFamilyDetectionTest<&DetectEVGAKeyboardControllers>
{
};
}

TEST(EVGAKeyboardTest, StartUpSendsTheTwoCommands)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    // The record is not cleared after detection, because the start-up commands are what is
    // compared. The exact match also rules out a colour report at this point.
    EXPECT_EQ(HidTraffic("/dev/hidraw4"),
              (std::vector<std::string>{"feature 07 ea 02 1b 00 00 00 fe 02 /136", "feature 07 ea 02 03 /136"}));
}

TEST(EVGAKeyboardTest, PerKeyReportFillsTheModelsSlots)
{
    const struct
    {
        uint16_t pid;
        size_t   leds;
        size_t   zones;
    } cases[] = {{0x2608, 108, 1}, {0x260E, 108, 1}, {0x260A, 132, 4}, {0x2610, 132, 4}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.pid);
        std::unique_ptr<RGBController> d = Detect(c.pid);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->leds.size(), c.leds);
        EXPECT_EQ(d->zones.size(), c.zones);

        // The colours are still black, so a used slot reads FF 00 00 00 and an unused one four
        // zeros; the lead byte is the sole difference.
        const auto sent = After(*d, [](RGBController& k) { k.UpdateLEDs(); });
        ASSERT_EQ(sent.size(), 1u);
        const std::vector<uint8_t>& r = sent[0];
        ASSERT_EQ(r.size(), 792u);
        EXPECT_EQ(Hex(r.data(), 4), "06 ea 02 01");
        // The smaller models use the first 108 table entries. The slots of the other 24, slot 0
        // among them, must then stay empty.
        std::set<size_t> filled(SLOTS, SLOTS + c.leds);
        // The slots fill the report exactly after its 8-byte header: 8 + 4 x 196 = 792.
        for(size_t slot = 0; slot < 196; slot++)
        {
            const uint8_t lead = filled.count(slot) ? 0xFF : 0x00;
            ASSERT_EQ(Hex(&r[8 + 4 * slot], 4), Hex({lead, 0, 0, 0})) << "slot " << slot;
        }
        // No LED lands in slot 17, on either model.
        EXPECT_EQ(Hex(&r[8 + 4 * 17], 4), "00 00 00 00");
        // 0 minus (filled slots x 0xFF)
        EXPECT_EQ(r[7], static_cast<uint8_t>(0 - c.leds * 0xFF));

        // Each LED's own colour in its own slot, red, green, blue.
        const auto lit = After(*d, [](RGBController& k) {
            // All colours change before the one update, so a single report has to carry them all.
            for(size_t i = 0; i < k.colors.size(); i++)
            {
                k.colors[i] = DistinctColour(i);
            }
            k.UpdateLEDs();
        });
        ASSERT_EQ(lit.size(), 1u);
        for(size_t i = 0; i < c.leds; i++)
        {
            const uint8_t want[] = {0xFF, static_cast<uint8_t>(i), static_cast<uint8_t>(i + 100),
                                    static_cast<uint8_t>(i + 200)};
            EXPECT_EQ(Hex(&lit[0][8 + 4 * SLOTS[i]], 4), Hex(want, 4)) << "LED " << i;
        }
        EXPECT_EQ(Total(lit[0]), 0);
    }
}

TEST(EVGAKeyboardTest, PerKeyColourLandsInItsSlot)
{
    std::unique_ptr<RGBController> d = Detect(0x260A);
    ASSERT_NE(d, nullptr);
    const auto sent = After(*d, [](RGBController& k) {
        k.SetColor(0, ToRGBColor(0x12, 0x34, 0x56));      // Escape, slot 1
        k.SetColor(131, ToRGBColor(0xAB, 0xCD, 0xEF));    // Macro 5, slot 102
        // Asks for LED 0 alone, yet the colour of LED 131 is expected too: a single-LED update
        // sends the whole keyboard.
        k.UpdateSingleLED(0);
    });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Hex(&sent[0][8 + 4], 4), "ff 12 34 56");
    // Slot 102 starts at byte 8 + 4 x 102 = 416.
    EXPECT_EQ(Hex(&sent[0][8 + 4 * 102], 4), "ff ab cd ef");
    EXPECT_EQ(Total(sent[0]), 0);
}

TEST(EVGAKeyboardTest, EffectReports)
{
    struct Case
    {
        const char*                                what;
        const char*                                mode_name;
        // Colour constants keep red in the low byte, so 0x0000FF is red, 0x00FF00 green and
        // 0xFF0000 blue.
        std::function<void(::mode&)>               tweak;
        std::string                                selection;    // bytes 8 and 9
        uint8_t                                    command;
        // Pairs of offset and value in the effect report; offsets not listed go unchecked, apart
        // from the checksum.
        std::vector<std::pair<size_t, uint8_t>>    bytes;
    };
    // Speeds go low byte first in 24 and 25. A speed of 50 becomes 500 (F4 01) for the 3x3
    // reactive mode and 5000 (88 13) for breathing. Breathing then has five bytes per colour from
    // byte 26: 0A, the brightness FF, red, green, blue. The first colour's green thus lands in
    // byte 29 and the second one's blue in byte 35.
    const Case cases[] = {
        {"3x3 reactive: speed in tens", "Reactive (3x3 Key)", nullptr, "07 02", 0x12,
         {{12, 2}, {24, 0xF4}, {25, 0x01}, {26, 7}}},
        {"static red", "Static", [](mode& m) { m.colors = {0x0000FF}; }, "01 00", 0x0D,
         {{24, 0xFF}, {25, 0xFF}, {26, 0x00}, {27, 0x00}}},
        {"breathing: no colour count", "Breathing", [](mode& m) { m.colors = {0x00FF00, 0xFF0000}; }, "02 00", 0x0E,
         {{24, 0x88}, {25, 0x13}, {26, 0x0A}, {27, 0xFF}, {29, 0xFF}, {31, 0x0A}, {32, 0xFF}, {35, 0xFF}}},
        {"rainbow wave down", "Rainbow Wave", [](mode& m) { m.direction = MODE_DIRECTION_DOWN; }, "05 01", 0x11,
         {{12, 1}, {27, 0xFF}}},
        {"spiral left", "Spiral", nullptr, "04 01", 0x10, {{11, 1}, {12, 0}}},
        {"flashing", "Flashing", nullptr, "03 00", 0x0F, {{26, 7}, {27, 0x0A}, {28, 0x0A}, {29, 0xFF}, {33, 0xFF}}},
        {"star shining: brightness in place of the count", "Star Shining", [](mode& m) { m.brightness = 0x40; },
         "06 00", 0x13, {{26, 0x40}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d = Detect();
        ASSERT_NE(d, nullptr);
        const int idx = ModeIndex(*d, c.mode_name);
        // The index subscripts modes below, so a name that is not found has to stop the test here.
        ASSERT_GE(idx, 0);
        // nullptr makes an empty std::function, and calling that would throw. Such a case sends
        // the mode's start values.
        if(c.tweak)
        {
            c.tweak(d->modes[idx]);
        }
        const auto sent = After(*d, [&](RGBController& k) { SelectMode(k, idx); });
        // The device starts in Direct, so two releases come first, then the selection and the
        // effect report at indices 2 and 3.
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(Heads(sent)[1], RELEASE);
        EXPECT_EQ(Hex(&sent[2][8], 2), c.selection);
        const std::vector<uint8_t>& r = sent[3];
        EXPECT_EQ(r[3], c.command);
        EXPECT_EQ(r[8], 0x80);
        for(const auto& [offset, value] : c.bytes)
        {
            EXPECT_EQ(r[offset], value) << "offset " << offset;
        }
        EXPECT_EQ(Total(sent[2]), 0);
        EXPECT_EQ(Total(r), 0);
    }
}

// The number of releases follows from two rules: leaving Direct sends one, and choosing an effect
// sends one. Direct to Direct therefore gives one, Direct to Static two, Static to Rainbow Wave
// one, and Rainbow Wave to Direct none, with no other report either.
TEST(EVGAKeyboardTest, LeavingDirectReleasesPerKeyControl)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    const int stat = ModeIndex(*d, "Static");
    const int wave = ModeIndex(*d, "Rainbow Wave");
    const std::string select = "07 ea 02 0c /136";

    // The first mode update after start-up leaves Direct.
    EXPECT_EQ(Heads(After(*d, [](RGBController& k) { SelectMode(k, 0); })), std::vector<std::string>{RELEASE});
    EXPECT_EQ(Heads(After(*d, [](RGBController& k) { SelectMode(k, 0); })), std::vector<std::string>{RELEASE});
    EXPECT_EQ(Heads(After(*d, [&](RGBController& k) { SelectMode(k, stat); })),
              (std::vector<std::string>{RELEASE, RELEASE, select, "07 ea 02 0d /136"}));
    EXPECT_EQ(Heads(After(*d, [&](RGBController& k) { SelectMode(k, wave); })),
              (std::vector<std::string>{RELEASE, select, "07 ea 02 11 /136"}));
    EXPECT_TRUE(Heads(After(*d, [](RGBController& k) { SelectMode(k, 0); })).empty());

    // A device that goes straight from start-up to Static sends the same four reports as one on
    // which Direct was selected first.
    std::unique_ptr<RGBController> fresh = Detect();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Heads(After(*fresh, [&](RGBController& k) { SelectMode(k, stat); })),
              (std::vector<std::string>{RELEASE, RELEASE, select, "07 ea 02 0d /136"}));
}

TEST(EVGAKeyboardTest, RandomColoursComeFromTheGenerator)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    const int idx             = ModeIndex(*d, "Static");
    d->modes[idx].color_mode  = MODE_COLORS_RANDOM;
    // The first seeding predicts the colour and the second rewinds the generator for the device.
    // This holds as long as the mode update takes its colour from the first rand() after seeding,
    // so nothing in between may draw a number.
    std::srand(7);
    const rgb_color expected = static_cast<rgb_color>(std::rand() % 0xFFFFFF);
    std::srand(7);
    const auto sent = After(*d, [&](RGBController& k) { SelectMode(k, idx); });
    ASSERT_EQ(sent.size(), 4u);
    // Bytes 25 to 27 are where the static red case finds its colour as well.
    EXPECT_EQ(Hex(&sent[3][25], 3), Hex({static_cast<uint8_t>(RGBGetRValue(expected)),
                                         static_cast<uint8_t>(RGBGetGValue(expected)),
                                         static_cast<uint8_t>(RGBGetBValue(expected))}));
}

TEST(EVGAKeyboardTest, ModeTable)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    // The last three columns are the speed's minimum, maximum and start value, and the minimum is
    // the larger number: 100 against 5. The two Reactive rows share value 7 and differ in name and
    // direction alone, so the direction must reach the selection report; UP goes out there as 02.
    const ModeRow rows[] = {
        {"Direct", 255, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 2, 0x1D1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 100, 5, 50},
        {"Flashing", 3, 0x1D1, 2, 7, 7, MODE_COLORS_MODE_SPECIFIC, 0, 100, 5, 50},
        {"Spiral", 4, 0x1D3, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 100, 5, 50},
        {"Rainbow Wave", 5, 0x1D7, 3, 7, 7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 62, 5, 50},
        {"Star Shining", 6, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 100, 5, 50},
        {"Typing Lighting", 7, 0x1D1, 1, 7, 7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 100, 5, 50},
        {"Reactive (Single Key)", 7, 0x1D0, 1, 7, 7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 100, 5, 50},
        {"Reactive (3x3 Key)", 7, 0x1D0, 1, 7, 7, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_UP, 100, 5, 50},
    };
    // ExpectModeRows takes black colours; the modes with seven start from list A.
    std::vector<mode> modes = d->modes;
    const std::vector<rgb_color> list_a = {0xFF0000, 0xFF8C00, 0xFFFF00, 0x00FF00, 0x0000FF, 0x9400D3, 0xFF00FF};
    for(size_t i = 0; i < modes.size(); i++)
    {
        SCOPED_TRACE(modes[i].name);
        // Value 7 covers three modes, so five of the ten entries start from this list.
        const bool from_list = modes[i].value == 4 || modes[i].value == 5 || modes[i].value == 7;
        if(from_list)
        {
            EXPECT_EQ(modes[i].colors, list_a);
            // Blackens the copy but keeps the number of colours, which the rows still compare.
            modes[i].colors.assign(modes[i].colors.size(), 0);
        }
    }
    ExpectModeRows(modes, rows);
    ExpectBrightnessRanges(modes, 0, 255, 255, true);
}

TEST(EVGAKeyboardTest, SaveSendsTheSaveReport)
{
    std::unique_ptr<RGBController> d = Detect();
    ASSERT_NE(d, nullptr);
    FakeHid::ClearReports();
    d->SaveMode();
    // Read without waiting for the device to go idle, so SaveMode has to send its report before it
    // returns.
    EXPECT_EQ(HidTraffic("/dev/hidraw4"), std::vector<std::string>{"feature 04 ea 02 12 /17"});
}

TEST(EVGAKeyboardTest, ZonesOfTheZ20)
{
    std::unique_ptr<RGBController> d = Detect(0x2610);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->zones.size(), 4u);
    const zone& keys = d->zones[0];
    EXPECT_EQ(keys.name, "Keyboard");
    EXPECT_EQ(keys.type, ZONE_TYPE_MATRIX);
    ExpectMatrixRows(keys.matrix_map, KEY_MATRIX, 21);
    struct Strip
    {
        const char* name;
        const char* cells;
        uint32_t    leds;
    } strips[] = {{"Right Side LEDs", "0 1 2 3 4 5 6 7 8", 9},
                  {"Left Side LEDs", "0 1 2 3 4 5 6 7 8", 9},
                  {"Macro Keys", "0 1 2 3 4 5", 6}};
    // Zone 0 is the matrix checked above, hence the z + 1.
    for(size_t z = 0; z < 3; z++)
    {
        SCOPED_TRACE(strips[z].name);
        EXPECT_EQ(d->zones[z + 1].name, strips[z].name);
        EXPECT_EQ(d->zones[z + 1].type, ZONE_TYPE_MATRIX);
        EXPECT_EQ(d->zones[z + 1].leds_count, strips[z].leds);
        // Each strip is a matrix of one row. Its cells count from 0 within the zone, although its
        // first LED comes later in the device: the Macro Keys zone begins at LED 108 + 9 + 9 =
        // 126.
        const char* const row[] = {strips[z].cells};
        ExpectMatrixRows(d->zones[z + 1].matrix_map, row, strips[z].leds);
    }
    std::vector<std::string> names(KEY_NAMES, KEY_NAMES + 108);
    for(int n = 1; n <= 9; n++)
    {
        names.push_back("Key: Right LED " + std::to_string(n));
    }
    for(int n = 1; n <= 9; n++)
    {
        names.push_back("Key: Left LED " + std::to_string(n));
    }
    // First of the six LEDs in the Macro Keys zone. Macro 5 ends the list as LED 131, the one that
    // PerKeyColourLandsInItsSlot finds in slot 102.
    names.push_back("Key: Feature Button");
    for(int n = 1; n <= 5; n++)
    {
        names.push_back("Key: Macro " + std::to_string(n));
    }
    ExpectLEDNames(d->leds, names, true);
    EXPECT_EQ(d->description, "EVGA Keyboard Device");
    EXPECT_EQ(d->location, "HID: /dev/hidraw4");
}

TEST_F(EVGAKeyboardDetectionTest, RegistrationsFindTheKeyboards)
{
    const HIDRegistration rows[] = {
        {"EVGA Z15 Keyboard", 0x3842, 0x2608, 1, 0x0008, 0x004B},
        {"EVGA Z15 Keyboard", 0x3842, 0x260E, 1, 0x0008, 0x004B},
        {"EVGA Z20 Keyboard", 0x3842, 0x260A, 1, 0x0008, 0x004B},
        {"EVGA Z20 Keyboard", 0x3842, 0x2610, 1, 0x0008, 0x004B},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The two models have two product ids each under one name, so both names are expected twice.
    const std::vector<std::string> expected = AddHIDDevicesFor(rows, 10);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}
