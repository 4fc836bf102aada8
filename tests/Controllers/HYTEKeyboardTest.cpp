/*
 * Checks a keyboard with a key matrix and an underglow strip, from its static layout tables down
 * to the bytes it sends over a fake HID device. A key's value is the link between the two ends: it
 * names a grid cell in the layout and also fixes the key's place in the colour stream. The layout
 * test therefore pins the values, the identity test checks them on the detected device, and the
 * wire test follows a few colours to their exact report and byte.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"

#include "Controllers/HYTEKeyboardController/HYTEKeyboardController.h"
#include "Controllers/HYTEKeyboardController/HYTEKeyboardControllerDetect.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
const char* PATH = "/dev/hidraw3";

const FakeHid::VirtualDevice KEEB = HidRecord(PATH, 0x3402, 0x0300, 1, 0xFF11, 0xF0);

std::unique_ptr<RGBController> Make()
{
    return DetectOnFake(DetectHYTEKeyboardControllers, KEEB, "HYTE Keeb TKL");
}

// Finds a key by value, since edits to the layout make its index hard to foresee. The search
// covers the first zone and uses the loop index directly on the device's LED list, which relies on
// the keyboard zone starting at LED 0. Returns -1 when the value is absent, so check before
// casting to unsigned.
int LEDWithValue(const RGBController& dev, uint32_t value)
{
    for(uint32_t i = 0; i < dev.zones[0].leds_count; i++)
    {
        if(dev.leds[i].value == value)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

using HYTEKeyboardDetection = HIDFamilyDetectionTest<&DetectHYTEKeyboardControllers>;
}

// Each value is the key's cell in the tenkeyless grid as the layout builder
// first lays it out, 21 cells a row, and the values run as listed.
TEST(HYTEKeyboardTest, KeyValuesAreTheGridCellsOfTheTenkeylessKeys)
{
    // Inclusive ranges, written as first and last value. Their lengths 1, 15, 17, 17, 14, 12, 1,
    // 1, 3, 1 and 7 add up to 89 keys.
    const std::vector<std::pair<uint32_t, uint32_t>> runs = {{0, 0},     {2, 16},   {21, 37}, {42, 58},
                                                             {63, 76},   {84, 95},  {97, 97}, {99, 99},
                                                             {105, 107}, {111, 111}, {115, 121}};
    std::vector<uint32_t> expected;
    for(const auto& [first, last] : runs)
    {
        for(uint32_t v = first; v <= last; v++)
        {
            expected.push_back(v);
        }
    }
    ASSERT_EQ(hyte_keeb_tkl_values, expected);
    ASSERT_EQ(hyte_keeb_tkl_values.size(), 89u);
    // Two keys with the same value would share the same three bytes of the colour stream.
    EXPECT_EQ(std::set<uint32_t>(expected.begin(), expected.end()).size(), expected.size());
    // The key page is six reports of 64 data bytes, 384 bytes in all. At three bytes a colour that
    // leaves room for values 0 to 127.
    EXPECT_LT(*std::max_element(expected.begin(), expected.end()), 128u);
    EXPECT_EQ(hyte_keeb_tkl_layout.size, KEYBOARD_SIZE_TKL);
    EXPECT_EQ(hyte_keeb_tkl_layout.layout_values.key_values, hyte_keeb_tkl_values);
    EXPECT_TRUE(hyte_keeb_tkl_layout.layout_values.regional_overlay.empty());
    // zone, row, column, value, name, alternate name and opcode of every edit, as one line each.
    std::vector<std::string> edits;
    // The added space cells follow the grid rule: row 5, column 4 gives 5 * 21 + 4 = 109. The
    // media keys sit in row 0 but take values the ranges above leave free, such as 77 to 79, so
    // their value says nothing about their cell.
    for(const keyboard_led& k : hyte_keeb_tkl_layout.edit_keys)
    {
        edits.push_back(std::to_string(k.zone) + " " + std::to_string(k.row) + " " + std::to_string(k.col) + " "
                        + std::to_string(k.value) + " " + k.name + " [" + k.alt_name + "] "
                        + std::to_string(k.opcode));
    }
    EXPECT_EQ(edits, (std::vector<std::string>{
                         "0 5 4 109 Key: Space [] 1",
                         "0 5 5 110 Key: Space [] 1",
                         "0 5 7 112 Key: Space [] 1",
                         "0 5 8 113 Key: Space [] 1",
                         "0 0 0 77 Key: Media Stop [] 4",
                         "0 0 1 78 Key: Media Previous [] 1",
                         "0 0 2 79 Key: Media Play/Pause [] 1",
                         "0 0 3 98 Key: Media Next [] 1",
                         "0 0 4 100 Key: Media Mute [] 1",
                     }));

    // Built from the base values alone, without the edit keys. That is why the key count is 89 and
    // why the value of a key can be compared with its cell below.
    KeyboardLayoutManager layout(KEYBOARD_LAYOUT_DEFAULT, KEYBOARD_SIZE_TKL, hyte_keeb_tkl_layout.layout_values);
    ASSERT_EQ(layout.GetKeyCount(), 89u);
    const matrix_map map = layout.GetKeyMap(KEYBOARD_MAP_FILL_INDEX);
    uint32_t         seen = 0;
    for(uint32_t r = 0; r < map.height; r++)
    {
        for(uint32_t c = 0; c < map.width; c++)
        {
            const uint32_t key = map.map[r * map.width + c];
            // 0xFFFFFFFF marks a cell without a key.
            if(key != 0xFFFFFFFF)
            {
                SCOPED_TRACE(layout.GetKeyNameAt(key));
                // The right arrow in row 5, column 16 gives 5 * 21 + 16 = 121, the last value in
                // the ranges.
                EXPECT_EQ(layout.GetKeyValueAt(key), 21 * r + c);
                seen++;
            }
        }
    }
    // Guards the loop itself: a map with missing keys would otherwise pass with fewer comparisons.
    EXPECT_EQ(seen, 89u);
    EXPECT_EQ(layout.GetKeyNameAt(0), "Key: Escape");
    EXPECT_EQ(layout.GetKeyNameAt(88), "Key: Right Arrow");
}

TEST(HYTEKeyboardTest, IdentityAndZones)
{
    std::unique_ptr<RGBController> dev = Make();
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"HYTE Keeb TKL", "HYTE", "HYTE Keyboard Device", "", "", "HID: /dev/hidraw3",
                          DEVICE_TYPE_KEYBOARD});
    const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);

    ASSERT_EQ(dev->zones.size(), 2u);
    const zone& keys = dev->zones[0];
    EXPECT_EQ(keys.name, "Keyboard");
    EXPECT_EQ(keys.type, static_cast<zone_type>(ZONE_TYPE_MATRIX));
    EXPECT_EQ(dev->zones[1].name, "Underglow");
    EXPECT_EQ(dev->zones[1].leds_count, 63u);
    // Keyboard and underglow together must account for the whole LED list, with no LEDs outside
    // the two zones.
    EXPECT_EQ(dev->leds.size(), keys.leds_count + 63u);
    EXPECT_EQ(dev->leds.back().name, "Underglow");

    // The edits: a media row on top, the space bar's extra cells.
    const std::pair<uint32_t, const char*> edited[] = {{77, "Key: Media Stop"},      {78, "Key: Media Previous"},
                                                       {79, "Key: Media Play/Pause"}, {98, "Key: Media Next"},
                                                       {100, "Key: Media Mute"},     {109, "Key: Space"},
                                                       {111, "Key: Space"},          {113, "Key: Space"}};
    // Value 111 comes from the base layout and the others from the edits, so this also shows that
    // editing kept the original space cell.
    for(const auto& [value, key_name] : edited)
    {
        SCOPED_TRACE(value);
        int i = LEDWithValue(*dev, value);
        ASSERT_GE(i, 0);
        EXPECT_EQ(dev->leds[static_cast<std::size_t>(i)].name, key_name);
    }
    std::set<uint32_t> values;
    for(uint32_t i = 0; i < keys.leds_count; i++)
    {
        EXPECT_LT(dev->leds[i].value, 128u);
        values.insert(dev->leds[i].value);
    }
    // The set drops duplicates, so equal sizes mean that no two keys, edited ones included, share
    // a value.
    EXPECT_EQ(values.size(), keys.leds_count);
    EXPECT_EQ(keys.matrix_map.map.size(), static_cast<std::size_t>(keys.matrix_map.height) * keys.matrix_map.width);
}

TEST(HYTEKeyboardTest, PagesOnTheWire)
{
    std::unique_ptr<RGBController> dev = Make();
    ASSERT_NE(dev, nullptr);
    const int media_stop = LEDWithValue(*dev, 77);
    ASSERT_GE(media_stop, 0);
    // Colours are set by device-wide index, so underglow positions are offset by the start of
    // their zone.
    const uint32_t glow = dev->zones[1].start_idx;

    FakeHid::ClearReports();
    // The three colours are chosen for where they land: inside a report, across a report border
    // and at the end of the strip. The other LEDs are expected to be black.
    dev->SetColor(static_cast<uint32_t>(media_stop), ToRGBColor(0x11, 0x22, 0x33));
    dev->SetColor(glow + 21, ToRGBColor(0xAA, 0xBB, 0xCC));
    dev->SetColor(glow + 62, ToRGBColor(1, 2, 3));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    const std::vector<std::string> traffic = HidTraffic(PATH);
    // A full update is a key page of one feature report and six outputs, then an underglow page of
    // one feature report and three outputs: 7 + 4 = 11. The second page therefore starts at index
    // 7.
    ASSERT_EQ(traffic.size(), 11u);
    EXPECT_EQ(traffic[0], "feature 00 04 f0 /9");
    EXPECT_EQ(traffic[7], "feature 00 04 f1 /9");
    const std::vector<std::vector<uint8_t>> out = OutputReports(PATH);
    ASSERT_EQ(out.size(), 9u);
    for(const std::vector<uint8_t>& r : out)
    {
        // Byte 0 is the report ID, which leaves 64 colour bytes. Stream byte n is thus found in
        // report n / 64 at position n % 64 + 1; for key 77, 231 gives report 3, position 40.
        ASSERT_EQ(r.size(), 65u);
        EXPECT_EQ(r[0], 0x00);
    }
    // Key 77: stream bytes 231-233, bytes 40-42 of the fourth key report.
    EXPECT_EQ(std::vector<uint8_t>(out[3].begin() + 40, out[3].begin() + 43), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    for(std::size_t r = 0; r < 6; r++)
    {
        const std::size_t lit = r == 3 ? 3u : 0u;
        // Counts non-zero bytes after the report ID. The three colour bytes of key 77 must be the
        // only ones in the whole key page.
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(out[r].begin() + 1, out[r].end(), [](uint8_t b) { return b; })), lit) << r;
    }
    // Underglow colour 21 straddles the first two underglow reports.
    EXPECT_EQ(out[6][64], 0xAA);
    // Colour 21 starts at stream byte 63, so its first byte ends one report and the other two open
    // the next.
    EXPECT_EQ(out[7][1], 0xBB);
    EXPECT_EQ(out[7][2], 0xCC);
    // Colour 62 is the last LED; the 64th position stays black.
    EXPECT_EQ(std::vector<uint8_t>(out[8].begin() + 59, out[8].end()), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));

    // A single underglow LED sends the underglow page alone; a key the key page alone.
    const std::pair<uint32_t, const char*> singles[] = {{glow + 5, "feature 00 04 f1 /9"},
                                                        {0, "feature 00 04 f0 /9"}};
    for(const auto& [led_idx, select] : singles)
    {
        FakeHid::ClearReports();
        dev->UpdateSingleLED(led_idx);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        const std::vector<std::string> t = HidTraffic(PATH);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0], select);
        // One feature report plus six outputs for the key page, or plus three for the underglow
        // page. Even one LED sends its complete page.
        EXPECT_EQ(t.size(), led_idx == 0 ? 7u : 4u);
    }
}

TEST_F(HYTEKeyboardDetection, RegistrationAndAFailedOpen)
{
    const HIDRegistration expected[] = {{"HYTE Keeb TKL", 0x3402, 0x0300, -1, 0xFF11, 0xF0}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
    EXPECT_EQ(DetectOnFake(DetectHYTEKeyboardControllers, KEEB, "HYTE Keeb TKL", true), nullptr);
    // The page select comes first in an update, so a failed open must not leave even that behind.
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());
}
