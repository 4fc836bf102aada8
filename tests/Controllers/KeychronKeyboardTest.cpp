/*
 * Tests the keyboard on a fake HID bus and a fake clock, so the traffic is compared as text and no
 * real time passes. Sequence builds the full expected exchange, and ExchangeOf records what one
 * update of a detected device really sends; the tests compare the two. Block layout and frame edge
 * cases go straight to SequenceKeyboard::BuildUpload, whose steps leave out the reads: 22 steps
 * against 25 logged lines. KEYS ties the tests together, since the device's LED names and the
 * layout table are both checked against it. Tests that detect a device destroy it before they
 * reset the fake bus.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "AdapterTables.h"
#include "ModeRows.h"

#include "Controllers/Common/SequenceKeyboard.h"
#include "Controllers/KeychronController/KeychronKeyboardController/KeychronKeyboardController.h"
#include "Controllers/KeychronController/KeychronKeyboardController/KeychronKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace
{
const char* PATH = "/dev/hidraw7";
const char* NAME = "Keychron Gaming Keyboard 1";

// The ids, the interface number, the usage page and the usage repeat the values in REGISTRATIONS.
// The two must stay in step, because the registration test plugs in a changed copy of this record
// and expects the difference to keep it out.
const FakeHid::VirtualDevice KEYBOARD = HidRecord(PATH, 0x05AC, 0x024F, 0, 0x0001, 0x06, L"KC-01");

const HIDRegistration REGISTRATIONS[] = {{NAME, 0x05AC, 0x024F, 0, 0x0001, 0x06}};

// Every key in LED order: its name and its slot in the colour frame.
const std::vector<std::pair<std::string, int32_t>> KEYS = {
        {"Key: Escape", 143}, {"Key: `", 18}, {"Key: Tab", 34}, {"Key: Caps Lock", 50}, {"Key: Left Shift", 66},
        {"Key: Left Control", 81}, {"Key: F1", 2}, {"Key: 1", 19}, {"Key: Left Windows", 82}, {"Key: F2", 3},
        {"Key: 2", 20}, {"Key: Q", 35}, {"Key: A", 51}, {"Key: Z", 67}, {"Key: Left Alt", 83}, {"Key: F3", 4},
        {"Key: 3", 21}, {"Key: W", 36}, {"Key: S", 52}, {"Key: X", 68}, {"Key: F4", 5}, {"Key: 4", 22},
        {"Key: E", 37}, {"Key: D", 53}, {"Key: C", 69}, {"Key: F5", 6}, {"Key: 5", 23}, {"Key: R", 38},
        {"Key: F", 54}, {"Key: V", 70}, {"Key: F6", 7}, {"Key: 6", 24}, {"Key: T", 39}, {"Key: G", 55},
        {"Key: B", 71}, {"Key: Space", 84}, {"Key: F7", 8}, {"Key: 7", 25}, {"Key: Y", 40}, {"Key: H", 56},
        {"Key: N", 72}, {"Key: F8", 9}, {"Key: 8", 26}, {"Key: U", 41}, {"Key: J", 57}, {"Key: M", 73},
        {"Key: F9", 10}, {"Key: 9", 27}, {"Key: I", 42}, {"Key: K", 58}, {"Key: ,", 74}, {"Key: F10", 11},
        {"Key: 0", 28}, {"Key: O", 43}, {"Key: L", 59}, {"Key: .", 75}, {"Key: Right Alt", 85}, {"Key: F11", 12},
        {"Key: -", 29}, {"Key: P", 44}, {"Key: ;", 60}, {"Key: /", 76}, {"Key: Right Fn", 86}, {"Key: F12", 13},
        {"Key: Number Pad +", 30}, {"Key: [", 45}, {"Key: '", 61}, {"Key: Left Shift", 77},
        {"Key: Right Control", 87}, {"Key: Print Screen", 14}, {"Key: Backspace", 31}, {"Key: ]", 46},
        {"Key: Left Arrow", 88}, {"Key: Delete", 15}, {"Key: \\ (ANSI)", 47}, {"Key: Enter (ISO)", 63},
        {"Key: Up Arrow", 78}, {"Key: Down Arrow", 89}, {"Key: Light", 16}, {"Key: Page Up", 32},
        {"Key: Page Down", 48}, {"Key: Home", 64}, {"Key: End", 79}, {"Key: Right Arrow", 90}
};

// Two lowercase hex digits, the form used in the logged lines. Bits above the low eight are
// dropped, so 0x80 gives "80" and 0x180 would give the same.
std::string Byte(unsigned v)
{
    static const char* digits = "0123456789abcdef";
    return {digits[(v >> 4) & 0xF], digits[v & 0xF]};
}

// A mode block with no colour, speed 0 and direction 0.
std::string Block(unsigned value, unsigned brightness)
{
    // Sixteen bytes: the effect value at 0, the colour at 1 to 3, the random colour flag at 8,
    // brightness at 9, speed at 10, direction at 11 and the closing aa 55 at 14 and 15. Four such
    // blocks fill the 64 data bytes of one report exactly.
    return Byte(value) + " 00 00 00 00 00 00 00 00 " + Byte(brightness) + " 00 00 00 00 aa 55";
}

std::string Feature(const std::string& bytes)
{
    // The leading 00 is the report id, and /65 is the full length: the id plus 64 data bytes. The
    // length stays 65 however few bytes are written out, because trailing zeros are not shown.
    return "feature 00 " + bytes + " /65";
}

const std::string GET   = "get 00 /65";
const std::string BLANK = "feature /65";

// The whole exchange: `first` opens it, `active` is the repeated block, the
// frame is black but for Escape (slot 143) in `escape`; every effect at
// brightness 15 but Off (0) and the active one.
std::vector<std::string> Sequence(const std::string& first, unsigned active_value, unsigned brightness,
                                  const std::string& escape)
{
    std::vector<std::string> out = {Feature(first), GET, Feature("04 13 00 00 00 00 00 00 12"), GET};
    const unsigned values[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                               0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x80};
    std::string active;
    for(int p = 0; p < 5; p++)
    {
        std::string line;
        for(int j = 0; j < 4; j++)
        {
            // Five reports of four blocks hold the 20 values, so report p carries entries 4p to
            // 4p+3. Report 1, for example, starts at values[4], which is effect 0x05.
            unsigned v = values[4 * p + j];
            unsigned b = v == 0x80 ? 0 : 15;
            // The active effect shows its brightness twice, here in the table and again in the
            // block repeated after the frame. Custom's value is not in the table, so its caller
            // passes 0x80 and the Off block takes its place. If active_value matched nothing,
            // active would stay empty and the expected line would be malformed.
            if(v == active_value)
            {
                b      = brightness;
                active = Block(v, b);
            }
            line += (j ? " " : "") + Block(v, b);
        }
        out.push_back(Feature(line));
    }
    // Three reports of nothing but zeros separate the 20 effect blocks from the colour frame.
    out.insert(out.end(), 3, BLANK);
    // Trailing zeros are left out of a line.
    const std::string black_slots = RepeatBytes(15, "80 00 00 00").substr(1) + " 80";
    // A slot takes four bytes, 80 and then red, green and blue, so a report holds 16 slots and
    // nine reports hold 144. These eight cover slots 0 to 127.
    for(int p = 0; p < 8; p++)
    {
        out.push_back(Feature(black_slots));
    }
    // The ninth report covers slots 128 to 143. Escape's slot 143 is the last one, so its colour
    // ends the line and no zeros are cut unless the colour itself ends in zero.
    out.push_back(Feature(RepeatBytes(15, "80 00 00 00").substr(1) + " 80 " + escape));
    out.push_back(Feature(active));
    out.push_back(Feature("04 02"));
    out.push_back(GET);
    out.push_back(Feature("04 f0"));
    return out;
}

std::unique_ptr<RGBController> Detect()
{
    return DetectOnFake(DetectKeychronKeyboardControllers, KEYBOARD, NAME);
}

std::vector<std::string> ExchangeOf(RGBController& dev, const std::function<void(RGBController&)>& act)
{
    // The log is cleared first so that it holds the traffic of this action alone. Updates finish
    // in the background, so the log is read after the device is idle; reading it sooner could
    // return part of an exchange. A device that does not become idle fails the test but still
    // yields what was logged.
    FakeHid::ClearReports();
    act(dev);
    EXPECT_TRUE(WaitForDeviceIdle(dev));
    return HidExchange(PATH);
}

class KeychronKeyboardDetectionTest : public HIDFamilyDetectionTest<&DetectKeychronKeyboardControllers>
{
};
}

TEST(KeychronKeyboardTest, CustomAndStaticSequences)
{
    FakeClock clock;
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(FakeHid::Reports(PATH).empty()) << "nothing is sent during detection";

    // Custom: 0x18 first, the Off block repeated with Custom's brightness,
    // Escape's colour in the frame's last slot.
    dev->modes[0].brightness = 7;
    dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    // Pauses recorded before this point would spoil the count of 25 below.
    clock.ClearSleeps();
    // Custom is the mode in use after detection, so UpdateLEDs runs with modes[0] and its
    // brightness of 7. That 7 appears in the Off block in the table and in its repeat, while the
    // other 19 effects keep their default of 15.
    EXPECT_EQ(ExchangeOf(*dev, [](RGBController& d) { d.UpdateLEDs(); }), Sequence("04 18", 0x80, 7, "11 22 33"));
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(10)), 25)
        << "10 ms after each of 22 reports and 3 reads";

    // Static: 0x19 first and its own block repeated at its brightness.
    dev->modes[1].brightness = 9;
    // The brightness of 7 set on Custom must be gone here: with Static active, the Off block is
    // back to 0 and block 0x01 carries 9. The frame still holds Escape's colour, so the LED
    // colours are sent even when the effect does not show them.
    EXPECT_EQ(ExchangeOf(*dev, [](RGBController& d) { SelectMode(d, 1); }), Sequence("04 19", 0x01, 9, "11 22 33"));
    dev.reset();
    FakeHid::Reset();
}

TEST(KeychronKeyboardTest, EveryUpdateSendsTheWholeState)
{
    FakeClock clock;
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    // LED 83 is the last one, Right Arrow in slot 90. It lies in the sixth frame report, at place
    // 10 (90 = 5 * 16 + 10), so an upload that stopped early would lose it.
    dev->SetColor(83, ToRGBColor(1, 2, 3));
    const std::vector<std::string> full = ExchangeOf(*dev, [](RGBController& d) { d.UpdateLEDs(); });
    // The size is checked first because the comparisons below would also pass if every exchange
    // were empty.
    ASSERT_EQ(full.size(), 25u);
    const std::pair<const char*, std::function<void(RGBController&)>> others[] = {
        {"mode", [](RGBController& d) { d.UpdateMode(); }},
        {"zone", [](RGBController& d) { d.UpdateZoneLEDs(0); }},
        {"single LED", [](RGBController& d) { d.UpdateSingleLED(83); }},
    };
    // No state changes between the calls, so each kind of update has to repeat the same 25 lines,
    // including the one that names a single LED.
    for(const auto& [what, act] : others)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(ExchangeOf(*dev, act), full);
    }
    dev.reset();
    FakeHid::Reset();
}

TEST(KeychronKeyboardTest, ModeBlocks)
{
    // Built straight from a mode list, to reach the blocks' edge cases.
    std::vector<mode> base;
    SequenceKeyboard::AppendModes(base);
    struct Case
    {
        const char*                     what;
        std::function<void(std::vector<mode>&)> edit;
        // Steps 0 and 1 are the two opening commands and the block table starts at step 2. Mode
        // entry n has table place n - 1, so entry 1 is at step 2, offset 0. Entry 6 has place 5,
        // which is step 2 + 5 / 4 = 3 and offset (5 % 4) * 16 = 16.
        size_t                          step, offset;    // where the block of mode entry 1 or 6 lands
        std::string                     block;
    } cases[] = {
        {"a mode-specific colour goes in bytes 1 to 3",
         [](std::vector<mode>& m) { m[1].colors = {ToRGBColor(0x11, 0x22, 0x33)}; }, 2, 0,
         "01 11 22 33 00 00 00 00 00 0f 00 00 00 00 aa 55"},
        {"a mode without the mode-specific flag keeps zeros there",
         [](std::vector<mode>& m) { m[6].colors = {ToRGBColor(0x11, 0x22, 0x33)}; }, 3, 16,
         "06 00 00 00 00 00 00 00 00 0f 00 00 00 00 aa 55"},
        {"random colour mode sets byte 8; speed and direction follow",
         [](std::vector<mode>& m) {
             m[1].color_mode = MODE_COLORS_RANDOM;
             m[1].speed      = 5;
             m[1].direction  = MODE_DIRECTION_RIGHT;
         },
         2, 0, "01 00 00 00 00 00 00 00 01 0f 05 01 00 00 aa 55"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case edits a fresh copy, so a colour or speed set by one case cannot leak into the
        // next.
        std::vector<mode> modes = base;
        c.edit(modes);
        // Empty colour and slot lists are valid input: the frame is still sent, unlit, and the
        // step count stays 22.
        std::vector<SequenceKeyboard::Step> steps = SequenceKeyboard::BuildUpload(modes, 0, {}, {});
        ASSERT_EQ(steps.size(), 22u);
        EXPECT_EQ(Hex(std::vector<uint8_t>(steps[c.step].packet.begin() + c.offset,
                                           steps[c.step].packet.begin() + c.offset + 16)),
                  c.block);
    }
}

TEST(KeychronKeyboardTest, SlotsOutsideTheFrameAreSkipped)
{
    std::vector<mode> modes;
    SequenceKeyboard::AppendModes(modes);
    // Three colours, two slots, one of them past the frame: only slot 5 is lit.
    std::vector<SequenceKeyboard::Step> steps =
        SequenceKeyboard::BuildUpload(modes, 0, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {5, 144});
    ASSERT_EQ(steps.size(), 22u);
    std::vector<uint8_t> frame;
    // Steps 10 to 18 are the frame, after two commands, five block reports and three blank ones.
    // Joined, their nine packets of 64 bytes give 576 bytes, four for each of the 144 slots.
    for(size_t s = 10; s < 19; s++)
    {
        frame.insert(frame.end(), steps[s].packet.begin(), steps[s].packet.end());
    }
    for(size_t k = 0; k < 144; k++)
    {
        SCOPED_TRACE(k);
        // Slot 5 sits at bytes 20 to 23 and must read 80 ff ff ff. Unlit slots still carry the 80
        // in front of three zeros, so a skipped colour must not disturb its neighbours.
        uint8_t c = k == 5 ? 0xFF : 0x00;
        EXPECT_EQ(Hex(std::vector<uint8_t>(frame.begin() + 4 * k, frame.begin() + 4 * k + 4)),
                  Hex({0x80, c, c, c}));
    }
    // AppendModes gives 21 entries, so 20 (Off) is the last valid index. Index 21 must give no
    // steps at all rather than a partial upload.
    EXPECT_TRUE(SequenceKeyboard::BuildUpload(modes, 21, {}, {}).empty()) << "active index out of range";
}

TEST(KeychronKeyboardTest, IdentityModesAndZone)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), NAME);
    EXPECT_EQ(dev->GetVendor(), "Keychron");
    EXPECT_EQ(dev->GetDescription(), NAME);
    EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
    EXPECT_EQ(dev->GetSerial(), "KC-01");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);

    // Up to 0x13 an entry's index equals its value, and the other tests depend on that when they
    // pick modes[1] for Static and modes[6] for Random colors. Off breaks the pattern: it has
    // index 20 but value 0x80. Moving a row therefore affects more than this table.
    const ModeRow rows[] = {
        {"Custom", 0x00, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x01, 0x2D0, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Keystroke light up", 0x02, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke dim", 0x03, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Sparkle", 0x04, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Rain", 0x05, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Random colors", 0x06, 0x291, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 15, 0},
        {"Breathing", 0x07, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Spectrum cycle", 0x08, 0x291, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 15, 0},
        {"Ring gradient", 0x09, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Vertical gradient", 0x0A, 0x2D5, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Horizontal gradient / Rainbow wave", 0x0B, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Around edges", 0x0C, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke horizontal lines", 0x0D, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke tilted lines", 0x0E, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Keystroke ripples", 0x0F, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Sequence", 0x10, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Wave line", 0x11, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Tilted lines", 0x12, 0x2D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Back and forth", 0x13, 0x2D3, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 15, 0},
        {"Off", 0x80, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    ExpectBrightnessRanges(dev->modes, 0, 15, 15, true);

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Keyboard");
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.leds_count, 84u);
    EXPECT_EQ(z.leds_min, 84u);
    EXPECT_EQ(z.leds_max, 84u);
    // The size is asserted, not just expected, because the loop below reads 6 * 16 cells from the
    // map.
    ASSERT_EQ(z.matrix_map.height, 6u);
    ASSERT_EQ(z.matrix_map.width, 16u);
    // The map as the keyboard's own table gives it, row by row.
    const char* rows_text[] = {
        "0 6 9 15 20 25 30 36 41 46 51 57 63 69 73 78",
        "1 7 10 16 21 26 31 37 42 47 52 58 64 70 - 79",
        "2 - 11 17 22 27 32 38 43 48 53 59 65 71 74 80",
        "3 - 12 18 23 28 33 39 44 49 54 60 66 - 75 81",
        "4 - 13 19 24 29 34 40 45 50 55 61 67 - 76 82",
        "5 8 14 - - - 35 - - - 56 62 68 72 77 83",
    };
    for(uint32_t r = 0; r < 6; r++)
    {
        std::string line;
        for(uint32_t c = 0; c < 16; c++)
        {
            // 0xFFFFFFFF marks a cell without a key and is printed as a dash. There are 12 of
            // them, which leaves 96 - 12 = 84 keys.
            uint32_t v = z.matrix_map.map[r * 16 + c];
            line += (c ? " " : "") + (v == 0xFFFFFFFF ? std::string("-") : std::to_string(v));
        }
        EXPECT_EQ(line, rows_text[r]) << "row " << r;
    }
    ASSERT_EQ(dev->leds.size(), 84u);
    EXPECT_TRUE(std::all_of(dev->leds.begin(), dev->leds.end(), [](const led& l) { return l.value == 0; }));
    std::vector<std::string> names, expected_names;
    for(const led& l : dev->leds)
    {
        names.push_back(l.name);
    }
    for(const auto& key : KEYS)
    {
        expected_names.push_back(key.first);
    }
    EXPECT_EQ(names, expected_names);
    dev.reset();
    FakeHid::Reset();
}

TEST(KeychronKeyboardTest, LayoutTable)
{
    const KeychronKeyboardLayout& t = KeychronLayout;
    ASSERT_EQ(t.width, 16u);
    ASSERT_EQ(t.height, 6u);
    ASSERT_EQ(t.cells.size(), 6u);
    ASSERT_EQ(t.key_names.size(), 84u);
    ASSERT_EQ(t.key_slots.size(), 84u);

    // Empty cells, and key indices met in ascending order column by column.
    std::set<std::pair<int, int>> empty;
    // LED indices run down each column before moving right, so this walk has the column in the
    // outer loop. Column 0 holds 0 to 5, column 1 holds 6, 7 and 8 with three gaps. A repeated or
    // missing index makes every later comparison fail too.
    int                           next = 0;
    for(int c = 0; c < 16; c++)
    {
        for(int r = 0; r < 6; r++)
        {
            ASSERT_EQ(t.cells[r].size(), 16u);
            if(t.cells[r][c] < 0)
            {
                empty.insert({r, c});
            }
            else
            {
                EXPECT_EQ(t.cells[r][c], next++) << r << "," << c;
            }
        }
    }
    const std::set<std::pair<int, int>> expected_empty = {{1, 14}, {2, 1}, {3, 1}, {3, 13}, {4, 1}, {4, 13},
                                                          {5, 3},  {5, 4}, {5, 5}, {5, 7},  {5, 8}, {5, 9}};
    EXPECT_EQ(empty, expected_empty);

    // Slots: pairwise different, in the frame, and the unused ones exactly these.
    std::set<int> unused;
    for(int s = 0; s < 144; s++)
    {
        unused.insert(s);
    }
    for(int32_t s : t.key_slots)
    {
        // erase returns 1 the first time a slot is met. It returns 0 for a duplicate and for a
        // slot outside 0 to 143, so this one check covers both rules.
        EXPECT_EQ(unused.erase(s), 1u) << "slot " << s;
    }
    // Eight single slots and the run from 91 to 142 make 60 unused slots, which together with the
    // 84 keys fill the frame of 144.
    std::set<int> expected_unused = {0, 1, 17, 33, 49, 62, 65, 80};
    for(int s = 91; s <= 142; s++)
    {
        expected_unused.insert(s);
    }
    EXPECT_EQ(unused, expected_unused);

    std::vector<std::pair<std::string, int32_t>> keys;
    for(std::size_t k = 0; k < t.key_names.size(); k++)
    {
        keys.emplace_back(t.key_names[k], t.key_slots[k]);
    }
    EXPECT_EQ(keys, KEYS);
}

TEST_F(KeychronKeyboardDetectionTest, RegisteredOnInterfaceZero)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 10);
    FakeHid::VirtualDevice   other    = KEYBOARD;
    other.path                        = "/dev/hidraw30";
    // The copy differs from the registered keyboard in its path and interface number alone. The
    // expected names were taken before it was added, so an extra controller for interface 1 would
    // fail the comparison.
    other.interface_number            = 1;
    FakeHid::AddDevice(other);
    RunPass();
    EXPECT_EQ(ControllerNames(), expected);
}

TEST(KeychronKeyboardTest, NoDeviceWhenTheOpenFails)
{
    // The last argument makes opening the device fail. The detector must then return no controller
    // at all.
    EXPECT_EQ(DetectOnFake(DetectKeychronKeyboardControllers, KEYBOARD, NAME, true), nullptr);
    FakeHid::Reset();
}
