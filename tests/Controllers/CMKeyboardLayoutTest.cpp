/*
 * Checks the Cooler Master keyboard table from two sides: what KeyboardLayoutManager builds from a
 * layout, and the raw codes and edits stored in it. The build checks construct a manager from a
 * layout's size and base values, apply its edits with ChangeKeys, then read back counts, names and
 * codes. The data checks expand compact text into code lists and edit lines and compare them with
 * the stored record. The two tests that list the expected devices pair them with
 * cm_keyboard_device_list by index, so adding or moving a device means changing both lists at the
 * same position.
 */
#include "LogRecorder.h"

#include "Controllers/CoolerMasterController/CMKeyboardController/CMKeyboardDevices.h"
#include "KeyboardLayoutManager.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What the manager reports once the edits are in. The field order matters, because Build and the
// expectation table both fill this by position: {87, 6, 17} is 87 keys in 6 rows and 17 columns.
struct BuiltLayout
{
    uint32_t keys;
    unsigned rows, columns;
};

BuiltLayout Build(const cm_keyboard_layout& layout, int code = KEYBOARD_LAYOUT_ANSI_QWERTY)
{
    KeyboardLayoutManager manager(code, layout.size, layout.layout_values);
    // The edits have to go in before the counts are read, since they can add keys. Product 0x008D
    // has no edits and builds 104 keys; 0x003B has the same size and four edits, and builds 108.
    manager.ChangeKeys(layout);
    return {manager.GetKeyCount(), manager.GetRowCount(), manager.GetColumnCount()};
}

// Name and value of the first key of this name, or "" when there is none.
std::pair<std::string, uint32_t> KeyNamed(const cm_keyboard_layout& layout, const std::string& name)
{
    KeyboardLayoutManager manager(KEYBOARD_LAYOUT_ANSI_QWERTY, layout.size, layout.layout_values);
    manager.ChangeKeys(layout);
    // Keys are searched in index order and the first match wins, so a repeated name yields the
    // code at the lower index.
    for(uint32_t i = 0; i < manager.GetKeyCount(); i++)
    {
        if(manager.GetKeyNameAt(i) == name)
        {
            return {name, manager.GetKeyValueAt(i)};
        }
    }
    // The empty name is what marks a miss. The code alone could not, because 0 is a real code, for
    // example that of "Key: M5".
    return {"", 0};
}

// Returns a reference to the layout object the table points to, not a copy, so callers can also
// compare addresses to see whether two products share one layout.
const cm_keyboard_layout& LayoutOf(uint16_t pid)
{
    std::optional<std::size_t> at = FindCMKeyboardDevice(pid);
    // An ASSERT macro needs a function returning void, so this check records the failure and
    // carries on. The value_or(0) below then falls back to the first entry, which keeps the
    // function returning a valid reference as long as the table is not empty.
    EXPECT_TRUE(at.has_value()) << pid;
    return *cm_keyboard_device_list[at.value_or(0)].layout;
}
}

TEST(CMKeyboardLayoutTest, EveryModelBuildsItsKeyMatrix)
{
    struct Case
    {
        uint16_t    pid;
        // Number of codes in the layout before any edit. It differs from the built key count:
        // 0x008D stores 106 codes and builds 104 keys with the ANSI layout, and 0x0159 stores 65
        // but reaches 101 through its added lights.
        std::size_t values;
        BuiltLayout built;
        std::vector<std::pair<std::string, uint32_t>> keys;    // a few names and their codes
    } cases[] = {
        {0x003C, 89, {87, 6, 17}, {{"Key: Escape", 96}, {"Key: Right Arrow", 70}}},
        {0x003B, 106, {108, 6, 21}, {{"Key: Escape", 11}, {"Key: P4", 119}}},
        {0x0069, 106, {112, 6, 22}, {{"Key: M5", 0}, {"Key: Aim +", 160}}},
        {0x0159, 65, {101, 7, 17}, {{"Light: Top 1", 7}, {"Light: Bottom 16", 118}, {"Light: Right 5", 116}}},
        {0x0157, 65, {101, 7, 17}, {{"Light: Left 1", 0}}},
        {0x014B, 65, {101, 7, 17}, {{"Light: Bottom 2", 20}}},
        {0x0149, 65, {101, 7, 17}, {{"Light: Top 14", 98}}},
        {0x0089, 89, {87, 6, 17}, {{"Key: Escape", 9}}},
        {0x008D, 106, {104, 6, 21}, {{"Key: Escape", 0}}},
        {0x015D, 106, {104, 6, 21}, {{"Key: Escape", 9}}},
        {0x01AB, 106, {104, 6, 21}, {{"Key: Escape", 9}}},
        {0x008F, 89, {108, 7, 19}, {{"Light: Logo", 69}, {"Light: Right 4", 144}}},
        {0x0067, 106, {133, 7, 23}, {{"Key: Media Next", 161}, {"Light: Bottom 18", 160}}},
        {0x009F, 89, {87, 6, 17}, {{"Key: Escape", 6}}},
        {0x0147, 89, {87, 6, 17}, {{"Key: Escape", 7}}},
        {0x0145, 106, {107, 6, 21}, {{"Indicator: S", 132}}},
        {0x007F, 106, {104, 6, 21}, {{"Key: Escape", 0}}},
        {0x0047, 89, {87, 6, 17}, {{"Key: Escape", 96}}},
    };
    // Fatal on purpose: the loop uses one index for both lists, so a shorter device table would be
    // read past its end.
    ASSERT_EQ(cm_keyboard_device_list.size(), std::size(cases));
    for(std::size_t i = 0; i < std::size(cases); i++)
    {
        const Case& c = cases[i];
        // The id is printed in decimal in a failure trace, so 0x0159 shows up as 345.
        SCOPED_TRACE(c.pid);
        const cm_keyboard_device& entry = cm_keyboard_device_list[i];
        EXPECT_EQ(entry.product_id, c.pid);
        // Stops the test before the pointer is dereferenced in the next checks; the layout pointer
        // gets the same treatment below.
        ASSERT_NE(entry.zone, nullptr);
        EXPECT_EQ(entry.zone->name, "Keyboard");
        EXPECT_EQ(entry.zone->type, ZONE_TYPE_MATRIX);
        ASSERT_NE(entry.layout, nullptr);
        EXPECT_EQ(entry.layout->layout_values.key_values.size(), c.values);
        BuiltLayout built = Build(*entry.layout);
        EXPECT_EQ(built.keys, c.built.keys);
        EXPECT_EQ(built.rows, c.built.rows);
        EXPECT_EQ(built.columns, c.built.columns);
        for(const auto& key : c.keys)
        {
            // Compares name and code together, so a missing key fails even where the expected code
            // is 0.
            EXPECT_EQ(KeyNamed(*entry.layout, key.first), key);
        }
    }

    // The Pro L White is tenkeyless, like the Pro S.
    EXPECT_EQ(&LayoutOf(0x0047), &LayoutOf(0x003C));
    // An id that is not in the table gives an empty optional rather than some default entry.
    EXPECT_FALSE(FindCMKeyboardDevice(0x0999).has_value());
}

// In these layouts "Light: Bottom 1" is a row 6 edit with opcode 4, the opcode that inserts a row.
// The manager refuses it because row 6 does not exist yet at that point, and that light is lost.
// The later row 6 edits use opcode 0 and do get in, which is how the layout still ends up with
// seven rows.
TEST(CMKeyboardLayoutTest, ABottomRowBeyondTheBaseLayoutIsRefused)
{
    for(uint16_t pid : {0x0159, 0x014B, 0x008F, 0x0067})
    {
        SCOPED_TRACE(pid);
        // Created before Build so that it is there when the message is logged, and anew for each
        // product so that counts do not add up across layouts.
        LogRecorder log;
        Build(LayoutOf(pid));
        // Has to be read before the KeyNamed calls below, since each of them builds the layout
        // again and can log the same refusal. A count of exactly one also shows that the other
        // opcode 4 edit of the SK layouts, "Light: Top 1" at row 0, is accepted.
        EXPECT_EQ(log.Count(LL_DEBUG, "Inserting row 6 failed as rows currently ="), 1u);
        EXPECT_EQ(KeyNamed(LayoutOf(pid), "Light: Bottom 1").first, "");
        EXPECT_EQ(KeyNamed(LayoutOf(pid), "Light: Bottom 3").first, "Light: Bottom 3");
    }

    // The other bottom lights form the last row.
    KeyboardLayoutManager manager(KEYBOARD_LAYOUT_ANSI_QWERTY, LayoutOf(0x0159).size, LayoutOf(0x0159).layout_values);
    manager.ChangeKeys(LayoutOf(0x0159));
    // With seven rows the last index is 6, and the edit "6 1 20 0 Light: Bottom 2" puts this light
    // in column 1. Column 0 was meant for the refused "Light: Bottom 1".
    EXPECT_EQ(manager.GetKeyNameAtPosition(manager.GetRowCount() - 1, 1), "Light: Bottom 2");
}

TEST(CMKeyboardLayoutTest, OnlyTheMK850HasACodeBeyondTheFrames)
{
    for(const cm_keyboard_device& entry : cm_keyboard_device_list)
    {
        SCOPED_TRACE(entry.product_id);
        // Looks at the base codes alone; codes carried by edits are not part of this maximum.
        // Starting from 0 lets an empty list pass.
        uint32_t highest = 0;
        for(uint32_t v : entry.layout->layout_values.key_values)
        {
            highest = std::max(highest, v);
        }
        // These three products use the two masterkeys records. Their per-key pages carry slots 0
        // to 127, which gives the lower limit below.
        const bool first_generation = entry.product_id == 0x003B || entry.product_id == 0x003C || entry.product_id == 0x0047;
        // The MK850 is tested first because its list holds the single code 254, which the second
        // generation's colour stream does not send. For the remaining models 189 is the largest
        // code in the tables, reached by the SK652 run "165..189/8", and it still fits the stream,
        // where slot 193 is the first to be cut short.
        EXPECT_LE(highest, entry.product_id == 0x0069 ? 254u : first_generation ? 127u : 189u);
    }
}

namespace
{
// Codes as the model tables write them: "a..b/s" runs a, a+s, ... up to b,
// "a..b" steps by one.
std::vector<uint32_t> CodesOf(const std::string& text)
{
    std::vector<uint32_t> codes;
    std::istringstream    in(text);
    std::string           item;
    // Items are split at commas, and the last one needs no comma after it. The order of the text
    // is kept, because the result is compared position by position.
    while(std::getline(in, item, ','))
    {
        unsigned first = 0, last = 0, step = 1;
        // The number of values read tells the forms apart: "106" gives 1, "96..99" gives 2 and
        // leaves step at 1, "8..92/7" gives 3.
        const int read = std::sscanf(item.c_str(), " %u..%u/%u", &first, &last, &step);
        EXPECT_GE(read, 1) << item;
        // A single number is its own upper bound, so it yields one code. "8..92/7" yields 8, 15,
        // 22 and so on up to 92, 13 codes in all. The step must be above 0, or the loop would not
        // end.
        for(uint32_t code = first; code <= (read == 1 ? first : last); code += step)
        {
            codes.push_back(code);
        }
    }
    return codes;
}

// "row column value opcode name" of every edit; zone and alternate name
// must be 0 and empty.
std::vector<std::string> EditLines(const cm_keyboard_layout& layout)
{
    std::vector<std::string> lines;
    // Flattening an edit to text lets one vector comparison cover its fields, the number of edits
    // and their order, and makes a mismatch readable. Row 0, column 17, value 101, opcode 0 and
    // name "Key: P1" become "0 17 101 0 Key: P1".
    for(const keyboard_led& k : layout.edit_keys)
    {
        // Zone and alternate name are checked here because they are left out of the line, so the
        // later comparison would not notice a change in them.
        EXPECT_EQ(k.zone, 0) << k.name;
        EXPECT_STREQ(k.alt_name, "") << k.name;
        lines.push_back(std::to_string(k.row) + " " + std::to_string(k.col) + " " + std::to_string(k.value) + " " +
                        std::to_string(k.opcode) + " " + k.name);
    }
    return lines;
}

// The codes and edits of the SK620, which the SK622 record repeats.
const char* const SK620_CODES = "8..92/7, 106, 9, 23..100/7, 10, 24..108/7, 11..109/7, 12, 19, 26, 54, 82..110/7";
// Order counts here. "Light: Top 1" comes first with opcode 4 and inserts a new row 0, which
// pushes the base keys down a row; the side lights in rows 1 to 5 are placed by the shifted
// numbering.
const std::vector<std::string> SK620_EDITS = {"0 0 7 4 Light: Top 1",
    "0 1 14 0 Light: Top 2",
    "0 2 21 0 Light: Top 3",
    "0 3 28 0 Light: Top 4",
    "0 4 35 0 Light: Top 5",
    "0 5 42 0 Light: Top 6",
    "0 6 49 0 Light: Top 7",
    "0 7 56 0 Light: Top 8",
    "0 8 63 0 Light: Top 9",
    "0 9 70 0 Light: Top 10",
    "0 10 77 0 Light: Top 11",
    "0 11 84 0 Light: Top 12",
    "0 12 91 0 Light: Top 13",
    "0 13 98 0 Light: Top 14",
    "0 14 105 0 Light: Top 14",
    "1 0 0 0 Light: Left 1",
    "2 0 1 0 Light: Left 2",
    "3 0 2 0 Light: Left 3",
    "4 0 3 0 Light: Left 4",
    "5 0 4 0 Light: Left 5",
    "1 16 112 0 Light: Right 1",
    "2 16 113 0 Light: Right 2",
    "3 16 114 0 Light: Right 3",
    "4 16 115 0 Light: Right 4",
    "5 16 116 0 Light: Right 5",
    "6 0 6 4 Light: Bottom 1",
    "6 1 20 0 Light: Bottom 2",
    "6 2 27 0 Light: Bottom 3",
    "6 3 34 0 Light: Bottom 4",
    "6 4 41 0 Light: Bottom 5",
    "6 5 48 0 Light: Bottom 6",
    "6 6 55 0 Light: Bottom 7",
    "6 7 62 0 Light: Bottom 8",
    "6 8 69 0 Light: Bottom 9",
    "6 9 76 0 Light: Bottom 10",
    "6 10 83 0 Light: Bottom 11",
    "6 11 90 0 Light: Bottom 12",
    "6 12 97 0 Light: Bottom 13",
    "6 13 104 0 Light: Bottom 14",
    "6 14 111 0 Light: Bottom 15",
    "6 14 118 0 Light: Bottom 16",};
}

TEST(CMKeyboardLayoutTest, EveryRecordHoldsItsCodesAndEditsWhole)
{
    struct Record
    {
        // A label that links a record to the entries table below. It is not read from the layout,
        // so both tables must spell it the same way.
        const char*              name;
        int32_t                  size;
        bool                     default_overlay;    // an empty overlay for layout code 0
        // Written in the notation CodesOf expands; the edits below it use the line format of
        // EditLines.
        const char*              codes;
        std::vector<std::string> edits;
    };
    const Record records[] = {
        {"cm_layout_masterkeys_s", KEYBOARD_SIZE_TKL, false, "96..99, 104, 105, 106, 112, 113, 114, 67, 68, 69, 102, 103, 107, 0, 1, 8, 9, 16, 17, 24, 25, 32, 33, 40, 41, 48, 49, 56, 57, 64, 2, 3, 10, 11, 18, 19, 26, 27, 34, 35, 42, 43, 50, 51, 58, 59, 66, 4, 5, 12, 13, 20, 21, 28, 29, 36, 37, 44, 45, 89, 52, 6, 100, 7, 14, 15, 22, 23, 30, 31, 38, 39, 46, 47, 61, 91, 90, 92, 93, 94, 60, 95, 54, 63, 62, 70",
         {}},
        {"cm_layout_masterkeys_l", KEYBOARD_SIZE_FULL, false, "11, 22, 30, 25, 27, 7, 51, 57, 62, 86, 87, 83, 85, 79, 72, 0, 14, 15..39/8, 38, 46, 47..71/8, 70, 54, 81, 3, 1, 2, 100, 108, 116, 118, 9, 8..32/8, 33, 41, 40..64/8, 65, 49, 82, 94, 92, 88..112/8, 110, 17, 10..34/8, 35, 43, 42..66/8, 67, 68, 84, 97, 105, 113, 73, 19, 12..36/8, 37, 45, 44, 52, 60, 69, 74, 80, 98, 106, 114, 111, 6, 90, 75, 91, 77, 78, 61, 4, 95, 93, 5, 107, 115",
         {"0 17 101 0 Key: P1",
          "0 18 109 0 Key: P2",
          "0 19 117 0 Key: P3",
          "0 20 119 0 Key: P4",}},
        {"cm_layout_mk850", KEYBOARD_SIZE_FULL, false, "6, 27..48/7, 62..132/7, 7, 21..98/7, 112..133/7, 254, 147, 154, 161, 8, 22..99/7, 113..162/7, 9, 23..93/7, 0, 114, 142, 149, 156, 10, 0, 24..87/7, 115, 129, 143..164/7, 11, 18, 25, 53, 81, 88, 95, 116..144/7, 158",
         {"0 17 146 0 Key: Aim <|>",
          "0 18 153 0 Key: Aim -",
          "0 19 160 0 Key: Aim +",
          "1 0 0 0 Key: M5",
          "2 0 1 0 Key: M4",
          "3 0 2 0 Key: M3",
          "4 0 3 0 Key: M2",
          "5 0 4 0 Key: M1",}},
        {"cm_layout_sk620", KEYBOARD_SIZE_SIXTY, false, SK620_CODES, SK620_EDITS},
        {"cm_layout_sk622", KEYBOARD_SIZE_SIXTY, false, SK620_CODES, SK620_EDITS},
        {"cm_layout_sk630", KEYBOARD_SIZE_TKL, false, "9, 33..57/8, 73..153/8, 10, 26..114/8, 130..154/8, 11, 27..115/8, 131..155/8, 12, 28..116/8, 132, 13..101/8, 133, 149, 14, 22, 30, 62, 94, 102, 110, 134..158/8",
         {}},
        {"cm_layout_sk650", KEYBOARD_SIZE_FULL, false, "0, 24..48/8, 64..144/8, 1, 17..105/8, 121..177/8, 2, 18..106/8, 122..178/8, 3, 19..107/8, 123, 155, 163, 171, 4, 20..100/8, 124, 140, 156..180/8, 5, 13, 21, 53, 85, 93, 101, 125..149/8, 165, 173",
         {}},
        {"cm_layout_sk652", KEYBOARD_SIZE_FULL, false, "9, 33..57/8, 73..153/8, 10, 26..114/8, 130..186/8, 11, 27..115/8, 131..187/8, 12, 28..116/8, 132, 164, 172, 180, 13..101/8, 133, 149, 165..189/8, 14, 22, 30, 62, 94, 102, 110, 134..158/8, 174, 182",
         {}},
        {"cm_layout_mk730", KEYBOARD_SIZE_TKL, false, "7, 28..49/7, 63..133/7, 8, 22..99/7, 113..134/7, 9, 23..100/7, 114..135/7, 10, 24..94/7, 108, 115, 11..88/7, 116, 130, 12, 19, 26, 54, 82, 89, 96, 117..138/7",
         {"1 0 1 0 Light: Left 1",
          "2 0 2 0 Light: Left 2",
          "3 0 3 0 Light: Left 3",
          "4 0 4 0 Light: Left 4",
          "1 18 141 0 Light: Right 1",
          "2 18 142 0 Light: Right 2",
          "3 18 143 0 Light: Right 3",
          "4 18 144 0 Light: Right 4",
          "6 1 13 4 Light: Bottom 1",
          "6 2 20 0 Light: Bottom 2",
          "6 3 27 0 Light: Bottom 3",
          "6 4 34 0 Light: Bottom 4",
          "6 5 41 0 Light: Bottom 5",
          "6 6 55 0 Light: Bottom 6",
          "6 7 62 0 Light: Bottom 7",
          "6 8 69 0 Light: Logo",
          "6 10 76 0 Light: Bottom 8",
          "6 11 90 0 Light: Bottom 9",
          "6 12 104 0 Light: Bottom 10",
          "6 13 111 0 Light: Bottom 11",
          "6 14 118 0 Light: Bottom 12",
          "6 15 125 0 Light: Bottom 13",}},
        {"cm_layout_mk750", KEYBOARD_SIZE_FULL, false, "7, 28..49/7, 63..119/7, 136, 133, 8, 22..99/7, 113..134/7, 0, 148, 155, 162, 9, 23..100/7, 114..163/7, 10, 24..94/7, 108, 115, 143, 150, 157, 11..88/7, 116, 130, 144..165/7, 12, 19, 26, 54, 82, 89, 96, 117..138/7, 152, 159",
         {"0 17 140 0 Key: Media Mute",
          "0 18 147 0 Key: Media Play/Pause",
          "0 19 154 0 Key: Media Previous",
          "0 20 161 0 Key: Media Next",
          "1 0 1 0 Light: Left 1",
          "2 0 2 0 Light: Left 2",
          "3 0 3 0 Light: Left 3",
          "4 0 4 0 Light: Left 4",
          "1 22 170 0 Light: Right 1",
          "2 22 171 0 Light: Right 2",
          "3 22 172 0 Light: Right 3",
          "4 22 173 0 Light: Right 4",
          "6 1 20 4 Light: Bottom 1",
          "6 2 27 0 Light: Bottom 2",
          "6 3 34 0 Light: Bottom 3",
          "6 4 41 0 Light: Bottom 4",
          "6 5 55 0 Light: Bottom 5",
          "6 6 62 0 Light: Bottom 6",
          "6 7 69 0 Light: Bottom 7",
          "6 8 76 0 Light: Bottom 8",
          "6 9 83 0 Light: Bottom 9",
          "6 10 90 0 Light: Bottom 10",
          "6 11 104 0 Light: Bottom 11",
          "6 12 111 0 Light: Bottom 12",
          "6 13 118 0 Light: Bottom 13",
          "6 14 125 0 Light: Bottom 14",
          "6 15 132 0 Light: Bottom 15",
          "6 16 146 0 Light: Bottom 16",
          "6 17 153 0 Light: Bottom 17",
          "6 18 160 0 Light: Bottom 18",}},
        {"cm_layout_ck530", KEYBOARD_SIZE_TKL, false, "6, 21, 27, 34, 41, 55..125/7, 7, 15, 22, 28..91/7, 105..126/7, 8, 16, 23, 29..92/7, 106..127/7, 9, 17, 24, 30..93/7, 107, 10, 18, 25, 31..87/7, 108, 122, 11, 12, 19, 46, 74, 81, 88, 109..130/7",
         {}},
        {"cm_layout_ck530_v2", KEYBOARD_SIZE_TKL, false, "7, 28..49/7, 63..133/7, 8, 22..99/7, 113..134/7, 9, 23..100/7, 114..135/7, 10, 24..94/7, 108, 115, 11..74/7, 88, 81, 116, 130, 12, 19, 26, 54, 82, 89, 96, 117..138/7",
         {}},
        {"cm_layout_ck550_v2", KEYBOARD_SIZE_FULL, true, "0, 18..36/6, 48..108/6, 1, 13..79/6, 91..133/6, 2, 14..80/6, 92..134/6, 3, 15..75/6, 87, 93, 117, 123, 129, 4..70/6, 94, 106, 118..136/6, 5, 11, 17, 41, 65, 71, 77, 95..113/6, 125, 131",
         {"0 17 120 0 Indicator: N",
          "0 18 126 0 Indicator: C",
          "0 19 132 0 Indicator: S",}},
        {"cm_layout_ck550_v1", KEYBOARD_SIZE_FULL, true, "0, 18..36/6, 48..108/6, 1, 13..79/6, 91..133/6, 2, 14..80/6, 92..134/6, 3, 15..81/6, 93, 117, 123, 129, 4..70/6, 94, 106, 118..136/6, 5, 11, 17, 41, 65, 71, 77, 95..113/6, 125, 131",
         {}},
    };
    // The devices in table order, each with the record it must use. The 18 entries name 14
    // records, since four records serve two products each.
    const std::pair<uint16_t, const char*> entries[] = {
        {0x003C, "cm_layout_masterkeys_s"}, {0x003B, "cm_layout_masterkeys_l"}, {0x0069, "cm_layout_mk850"},
        {0x0159, "cm_layout_sk620"},        {0x0157, "cm_layout_sk620"},        {0x014B, "cm_layout_sk622"},
        {0x0149, "cm_layout_sk622"},        {0x0089, "cm_layout_sk630"},        {0x008D, "cm_layout_sk650"},
        {0x015D, "cm_layout_sk652"},        {0x01AB, "cm_layout_sk652"},        {0x008F, "cm_layout_mk730"},
        {0x0067, "cm_layout_mk750"},        {0x009F, "cm_layout_ck530"},        {0x0147, "cm_layout_ck530_v2"},
        {0x0145, "cm_layout_ck550_v2"},     {0x007F, "cm_layout_ck550_v1"},     {0x0047, "cm_layout_masterkeys_s"},
    };
    ASSERT_EQ(cm_keyboard_device_list.size(), std::size(entries));
    // Maps a record name to the layout address of the first entry that used it; later entries with
    // that name must bring the same address.
    std::map<std::string, const cm_keyboard_layout*> seen;
    for(std::size_t i = 0; i < std::size(entries); i++)
    {
        const auto& [pid, record_name] = entries[i];
        SCOPED_TRACE(std::to_string(pid) + " " + record_name);
        const cm_keyboard_device& entry = cm_keyboard_device_list[i];
        EXPECT_EQ(entry.product_id, pid);
        ASSERT_NE(entry.layout, nullptr);
        auto record = std::find_if(std::begin(records), std::end(records),
                                   [&](const Record& r) { return std::string(r.name) == record_name; });
        // A misspelt record name ends the test here, before the end iterator would be
        // dereferenced.
        ASSERT_NE(record, std::end(records));
        const cm_keyboard_layout& layout = *entry.layout;
        EXPECT_EQ(layout.size, record->size);
        EXPECT_EQ(layout.layout_values.key_values, CodesOf(record->codes));
        EXPECT_EQ(EditLines(layout), record->edits);
        std::map<int, std::vector<keyboard_led>> overlay;
        if(record->default_overlay)
        {
            // Adds a key with an empty list. The key itself matters: a layout that has an empty
            // overlay for this code differs from one with no overlay.
            overlay[KEYBOARD_LAYOUT_DEFAULT] = {};
        }
        EXPECT_EQ(layout.layout_values.regional_overlay.size(), overlay.size());
        // Equal sizes, together with each stored code being an expected one, mean that the two
        // sets of codes match. The lists themselves only have to be empty, so no keyboard_led
        // comparison is needed.
        for(const auto& [code, keys] : layout.layout_values.regional_overlay)
        {
            EXPECT_TRUE(overlay.count(code) && keys.empty()) << code;
        }
        // Entries of one record share it; the SK620 and SK622 records are two.
        EXPECT_EQ(seen.emplace(record_name, entry.layout).first->second, entry.layout);
    }
    // Names reach the map only after being found among the records, so equal sizes mean that no
    // record is left without a device.
    EXPECT_EQ(seen.size(), std::size(records));
    std::set<const cm_keyboard_layout*> distinct;
    for(const auto& [name, layout] : seen)
    {
        distinct.insert(layout);
    }
    // Two names leading to the same object would make the set smaller than the map. This catches
    // the SK620 and SK622 being merged, which the content checks cannot see because their codes
    // and edits are equal.
    EXPECT_EQ(distinct.size(), seen.size());
}
