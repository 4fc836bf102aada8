/*
 * Checks the Lenovo laptop LED tables, the zone records that point into them and the key grids
 * that place their entries on a keyboard. Compact text listings are expanded by `Listing` and
 * `Grid` and compared whole with the tables and matrices; further tests check sizes, single
 * entries, zone ranges and the zone set for a product. Three numbers must be kept apart
 * throughout: an entry's position in its table, which the grids and zone ranges use, its LED id,
 * and the LED value, which joins a zone's group with the id.
 */
#include "Controllers/LenovoControllers/LenovoDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <sstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Table = std::span<const LenovoLed>;

// Keeps a table together with its name, so that a failing case can say which table it was about.
struct NamedTable
{
    const char* name;
    Table       leds;
};

// Turns the identifier itself into the printed name, so label and table cannot drift apart. The
// span takes its length from the array, which is why the argument has to be the array and not a
// pointer to its first entry.
#define LENOVO_TABLE(t) NamedTable{#t, Table(t)}

// The tables whose names must carry the "Key: " prefix. A new keyboard table has to be added here
// to be covered by that test.
const NamedTable KEYBOARD_TABLES[] = {
    LENOVO_TABLE(LegionGen5_6AnsiLeds),         LENOVO_TABLE(LegionGen5_6IsoLeds),
    LENOVO_TABLE(LegionGen5_6JisLeds),          LENOVO_TABLE(LegionGen7_8KeyboardLeds),
    LENOVO_TABLE(LegionY740AnsiLeds),           LENOVO_TABLE(LegionY740IsoLeds),
    LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), LENOVO_TABLE(LegionY740TenkeylessIsoLeds),
};

// Collects the ids in table order, as one name may stand for several LEDs. The match is exact:
// "Key: Enter" does not find "Key: Enter (ISO)". A name that is absent gives an empty list.
std::vector<int> IdsNamed(Table leds, const std::string& name)
{
    std::vector<int> ids;
    for(const LenovoLed& led : leds)
    {
        if(led.name == name)
        {
            ids.push_back(led.led_id);
        }
    }
    return ids;
}

// LED values as the laptop adapters build them: group in bits 8-15, id below.
std::vector<unsigned> ZoneValues(const LenovoZoneInfo& zone)
{
    // `last` belongs to the zone, hence the <= below. An entry with id 1 in group 2 gives (2 << 8)
    // | 1 = 0x0201. This works as long as ids fit into eight bits; the largest in these tables is
    // 254.
    std::vector<unsigned> values;
    for(uint32_t i = zone.first; i <= zone.last; i++)
    {
        values.push_back((unsigned(zone.group) << 8) | zone.leds[i].led_id);
    }
    return values;
}

// Both ends are included, like the zone ranges it is compared with: Range(0x0201, 0x020D) has 13
// values.
std::vector<unsigned> Range(unsigned from, unsigned to)
{
    std::vector<unsigned> values;
    for(unsigned v = from; v <= to; v++)
    {
        values.push_back(v);
    }
    return values;
}

uint32_t LedCount(const LenovoZoneInfo& zone)
{
    // Both ends count, so a zone from 27 to 53 has 27 LEDs and a zone with equal ends has one.
    return zone.last - zone.first + 1;
}

uint32_t Cell(const LenovoZoneInfo& zone, uint32_t row, uint32_t col)
{
    // The matrix is stored row by row. Row 1, column 16 of a grid 21 wide is cell 1 * 21 + 16 =
    // 37. Nothing checks the bounds here, so callers must pass a row and column inside the grid.
    return zone.matrix[row * zone.width + col];
}

// A table in its listing notation: entries "label = id" separated by " · ";
// "A 1 to A 9 = m to n" stands for labels and ids counting up together. Names
// are `prefix` and the label, except the one entry listed as named "Record".
std::vector<std::pair<int, std::string>> Listing(std::span<const char* const> lines, const std::string& prefix)
{
    // The middle dot is two bytes in UTF-8 and is written as escapes. The blanks around it belong
    // to the separator.
    const std::string                        SEP = " \xC2\xB7 ";
    std::vector<std::pair<int, std::string>> out;
    // The parenthesised label is a note in the listing, not a name: it stands for the one entry
    // without a prefix. Any other label gets the prefix, which is empty for tables that are not
    // keyboards.
    auto name = [&](const std::string& label) {
        return label == "(entry named \"Record\")" ? std::string("Record") : prefix + label;
    };
    // Splits a label into its text and the number at its end: "F12" gives "F" and 12, "Number Pad
    // 7" gives "Number Pad " with its blank and 7. For a bare "9" no other character is found, and
    // npos + 1 wraps to 0, so the head is empty and the number is still read. A label without a
    // final digit makes std::stoi throw.
    auto number_at_end = [](const std::string& text, std::string& head) {
        size_t digits = text.find_last_not_of("0123456789") + 1;
        head          = text.substr(0, digits);
        return std::stoi(text.substr(digits));
    };
    // Taken by value, because the separator is appended to the line.
    for(std::string line : lines)
    {
        // With a separator after the last entry too, the loop needs no special step for the end of
        // the line.
        line += SEP;
        for(size_t at = 0, next; (next = line.find(SEP, at)) != std::string::npos; at = next + SEP.size())
        {
            std::string entry = line.substr(at, next - at);
            // The last equals sign between blanks divides the entry, so "= = 55" reads as the
            // label "=" with id 55.
            size_t      eq    = entry.rfind(" = ");
            std::string label = entry.substr(0, eq);
            std::string ids   = entry.substr(eq + 3);
            // Whether an entry is a range is decided by its ids, not by its label. Without " to "
            // there the label is taken as it stands.
            size_t      to    = ids.find(" to ");
            if(to == std::string::npos)
            {
                out.emplace_back(std::stoi(ids), name(label));
                continue;
            }
            std::string head, last_head;
            size_t      label_to = label.find(" to ");
            int         first    = number_at_end(label.substr(0, label_to), head);
            int         last     = number_at_end(label.substr(label_to + 4), last_head);
            int         id       = std::stoi(ids.substr(0, to));
            // These two checks guard the listing itself. Both ends must have the same text before
            // the number, and labels and ids must span the same distance: "Right Vent LED 2 to
            // Right Vent LED 26 = 29 to 53" has 24 on both sides.
            EXPECT_EQ(head, last_head) << entry;
            EXPECT_EQ(last - first, std::stoi(ids.substr(to + 4)) - id) << entry;
            // Labels and ids step together but need not be equal: "1 to 9 = 44 to 52" gives 44 for
            // "1", 45 for "2" and so on up to 52 for "9".
            for(int n = first; n <= last; n++)
            {
                out.emplace_back(id++, name(head + std::to_string(n)));
            }
        }
    }
    return out;
}

// Brings a table into the form that `Listing` returns, keeping its order, so that one comparison
// covers ids, names and positions.
std::vector<std::pair<int, std::string>> Entries(Table leds)
{
    std::vector<std::pair<int, std::string>> out;
    for(const LenovoLed& led : leds)
    {
        out.emplace_back(led.led_id, led.name);
    }
    return out;
}

// A key grid in its listing notation, one text per row: "x" an empty cell,
// "x×n" n of them, "a–b" the indices a to b in consecutive cells.
std::vector<uint32_t> Grid(std::span<const char* const> rows)
{
    // The multiplication sign takes two bytes and the en dash three, so the code below skips them
    // by their size() and not by one character.
    const std::string     TIMES = "\xC3\x97", DASH = "\xE2\x80\x93";
    std::vector<uint32_t> cells;
    for(const char* row : rows)
    {
        std::istringstream in(row);
        std::string        cell;
        while(in >> cell)
        {
            size_t dash = cell.find(DASH);
            // A lone "x" is one empty cell. In "x×12" the count starts after the "x" and the two
            // bytes of the sign, giving twelve cells. Empty cells get the largest 32-bit value,
            // which the comparison with the real matrices requires of their empty cells too.
            if(cell == "x" || cell.rfind("x" + TIMES, 0) == 0)
            {
                cells.insert(cells.end(), cell == "x" ? 1 : std::stoul(cell.substr(1 + TIMES.size())), 0xFFFFFFFFu);
            }
            else if(dash != std::string::npos)
            {
                // "21–29" gives nine cells with 21 to 29, both ends included. The numbers are
                // positions in the LED table, not LED ids.
                const uint32_t last = std::stoul(cell.substr(dash + DASH.size()));
                for(uint32_t i = std::stoul(cell.substr(0, dash)); i <= last; i++)
                {
                    cells.push_back(i);
                }
            }
            else
            {
                cells.push_back(std::stoul(cell));
            }
        }
    }
    return cells;
}

// The keyboard key tables and grids as listed for the device.
const char* const LEGION_US_KEYS[] = {
    "Escape = 1 · F1 to F12 = 2 to 13",
    "Insert = 14 · Print Screen = 15 · Delete = 16 · Home = 17 · End = 18 · Page Up = 19 · Page Down = 20 · ~ = 22 · ! = 23 · @ = 24",
    "# = 25 · $ = 26 · % = 27 · ^ = 28 · & = 29 · * = 30 · ( = 31 · ) = 32 · _ = 33 · + = 34",
    "Num Lock = 38 · Number Pad / = 39 · Number Pad * = 40 · Number Pad - = 41 · ` = 43 · 1 to 9 = 44 to 52",
    "0 = 53 · - = 54 · = = 55 · Backspace = 56 · Backspace = 57 · Backspace = 58 · Num Lock = 59 · Tab = 64 · Q = 66 · W = 67",
    "E = 68 · R = 69 · T = 70 · Y = 71 · U = 72 · I = 73 · O = 74 · P = 75 · { = 76 · } = 77",
    "| = 78 · Number Pad 7 to Number Pad 9 = 79 to 81 · Number Pad + = 103 · Caps Lock = 85 · Caps Lock = 86 · Caps Lock = 87 · A = 109 · S = 110",
    "D = 88 · F = 89 · G = 90 · H = 113 · J = 114 · K = 91 · L = 92 · : = 93 · ; = 94 · \" = 95",
    "' = 96 · Enter = 119 · Enter = 120 · [ = 97 · ] = 98 · \\ (ANSI) = 99 · Number Pad Home = 100 · Number Pad Up Arrow = 101 · Number Pad Page Up = 102 · Number Pad + = 104",
    "Left Shift = 106 · Left Shift = 107 · Z = 130 · X = 131 · C = 111 · V = 112 · B = 135 · N = 136 · M = 115 · < = 116",
    "> = 117 · ? = 118 · Right Shift = 141 · Right Shift = 162 · Number Pad 4 = 121 · Number Pad Right Arrow = 122 · Number Pad 5 = 123 · Number Pad 6 = 124 · Number Pad Left Arrow = 125 · , = 137",
    ". = 138 · / = 139 · Number Pad 1 = 142 · Number Pad End = 143 · Number Pad 2 = 144 · Number Pad Down Arrow = 145 · Number Pad 3 = 146 · Number Pad Page Down = 147 · Number Pad Enter = 167 · Left Control = 127",
    "Left Fn = 128 · Left Windows = 150 · Left Alt = 151 · Space = 152 · Space = 153 · Right Alt = 154 · Right Control = 155 · Left Arrow = 156 · Up Arrow = 157 · Brightness + = 158",
    "Down Arrow = 159 · Brightness - = 160 · Right Arrow = 161 · Number Pad 0 = 163 · Number Pad Insert = 164 · Number Pad . = 165 · Number Pad Delete = 166 · Number Pad Enter = 168",
};
// Thirteen rows of 21 cells. In the second row 20 is column 0, 21–29 are columns 2 to 10 and 30–32
// columns 12 to 14, so 52 falls on column 16: the third Backspace entry, with id 58. It stands out
// of sequence because the grid follows the place of an LED and the table does not. The 145 entries
// leave 128 of the 273 cells empty.
const char* const LEGION_US_GRID[] = {
    "0 x 1–19",
    "20 x 21–29 x 30–32 x 52 33–36",
    "37 x 38–46 x 47–51 53 x×3",
    "54 x 55–57 x 58–66 x 67–70 x",
    "72 x×12 90 91 x 92–95 71",
    "73–75 x 76–84 x 86 88 89 111 113 114 96",
    "x×12 85 x 87 x×2 112 x 115 x",
    "97 98 x 99–101 x 102–108 x 109 110 119 121 123 x",
    "x×11 116–118 x×3 120 122 124 125",
    "126 x 127–130 x×4 131–133 x 135 x×2 140 x 142 144",
    "x×14 136 x×3 141 143 x",
    "x×13 134 137 x 139 x×4",
    "x×14 138 x×6",
};
const char* const LEGION_UK_KEYS[] = {
    "Escape = 1 · F1 to F12 = 2 to 13",
    "Insert = 14 · Print Screen = 15 · Delete = 16 · Home = 17 · End = 18 · Page Up = 19 · Page Down = 20 · ¬ = 22 · ! = 23 · \" = 24",
    "£ = 25 · $ = 26 · % = 27 · ^ = 28 · & = 29 · * = 30 · ( = 31 · ) = 32 · _ = 33 · + = 34",
    "Num Lock = 38 · Number Pad / = 39 · Number Pad * = 40 · Number Pad - = 41 · ` = 43 · 1 to 9 = 44 to 52",
    "0 = 53 · - = 54 · = = 55 · Backspace = 58 · Num Lock = 59 · Tab = 64 · Q = 66 · W = 67 · E = 68 · R = 69",
    "T = 70 · Y = 71 · U = 72 · I = 73 · O = 74 · P = 75 · { = 76 · } = 77 · Enter (ISO) = 78 · Number Pad 7 to Number Pad 9 = 79 to 81",
    "Number Pad + = 103 · Caps Lock = 85 · Caps Lock = 86 · Caps Lock = 87 · A = 109 · S = 110 · D = 88 · F = 89 · G = 90 · H = 113",
    "J = 114 · K = 91 · L = 92 · : = 93 · ; = 94 · @ = 95 · ' = 96 · ~ = 119 · # = 120 · [ = 97",
    "] = 98 · Number Pad Home = 100 · Number Pad Up Arrow = 101 · Number Pad Page Up = 102 · Number Pad + = 104 · Left Shift = 106 · | = 108 · \\ (ISO) = 129 · Z = 130 · X = 131",
    "C = 111 · V = 112 · B = 135 · N = 136 · M = 115 · < = 116 · > = 117 · ? = 118 · Right Shift = 141 · Right Shift = 162",
    "Number Pad 4 = 121 · Number Pad Right Arrow = 122 · Number Pad 5 = 123 · Number Pad 6 = 124 · Number Pad Left Arrow = 125 · , = 137 · . = 138 · / = 139 · Number Pad 1 = 142 · Number Pad End = 143",
    "Number Pad 2 = 144 · Number Pad Down Arrow = 145 · Number Pad 3 = 146 · Number Pad Page Down = 147 · Number Pad Enter = 167 · Left Control = 127 · Left Fn = 128 · Left Windows = 150 · Left Alt = 151 · Space = 152",
    "Space = 153 · Right Alt = 154 · Right Control = 155 · Left Arrow = 156 · Up Arrow = 157 · Brightness + = 158 · Down Arrow = 159 · Brightness - = 160 · Right Arrow = 161 · Number Pad 0 = 163",
    "Number Pad Insert = 164 · Number Pad . = 165 · Number Pad Delete = 166 · Number Pad Enter = 168",
};
// With two Backspace entries fewer, the entries after it move up by two: Num Lock with id 59 is 51
// here and 53 in the US grid. Row 1, column 16 is empty, since the one Backspace LED sits a row
// lower, and the ISO backslash is entry 96 in row 8, column 2.
const char* const LEGION_UK_GRID[] = {
    "0 x 1–19",
    "20 x 21–29 x 30–32 x×2 33–36",
    "37 x 38–46 x 47–49 x 50 51 x×3",
    "52 x 53–55 x 56–64 x 65–68 x",
    "70 x×12 88 89 x×2 90–92 69",
    "71–73 x 74–82 x 84 86 x 109 111 112 93",
    "x×12 83 x 85 87 x 110 x 113 x",
    "94 x 95 97–99 x 100–106 x 107 108 117 119 121 x",
    "x×2 96 x×8 114–116 x×3 118 120 122 123",
    "124 x 125–128 x×4 129–131 x 133 x×2 138 x 140 142",
    "x×14 134 x×3 139 141 x",
    "x×13 132 135 x 137 x×4",
    "x×14 136 x×6",
};
// The largest of the keyboard tables, with 149 entries. Its order does not follow the ids:
// Backspace 37 stands between 56 and 58, and "@" with id 97 between 76 and 77. Ids 152 and 153,
// Space in the US and UK lists, belong to other keys here, while Space has 133 and 134. Names
// outside ASCII are compared byte for byte.
const char* const LEGION_JP_KEYS[] = {
    "Escape = 1 · F1 to F12 = 2 to 13",
    "Insert = 14 · Print Screen = 15 · Delete = 16 · Home = 17 · End = 18 · Page Up = 19 · Page Down = 20 · 半角/全角 = 22 · ! = 23 · \" = 24",
    "# = 25 · $ = 26 · % = 27 · & = 28 · ' = 29 · ( = 30 · ) = 31 · wo = 32 · = = 33 · ~ = 34",
    "| = 35 · Num Lock = 38 · Number Pad / = 39 · Number Pad * = 40 · Number Pad - = 41 · kanji = 43 · 1 to 9 = 44 to 52",
    "0 = 53 · - = 54 · ^ = 55 · ¥ = 56 · Backspace = 37 · Backspace = 58 · Num Lock = 59 · Tab = 64 · Q = 66 · W = 67",
    "E = 68 · R = 69 · T = 70 · Y = 71 · U = 72 · I = 73 · O = 74 · P = 75 · ` = 76 · @ = 97",
    "{ = 77 · [ = 98 · Enter (ISO) = 78 · Number Pad 7 to Number Pad 9 = 79 to 81 · Number Pad + = 103 · Caps Lock = 85 · Caps Lock = 86 · Caps Lock = 87",
    "A = 109 · S = 110 · D = 88 · F = 89 · G = 90 · H = 113 · J = 114 · K = 91 · L = 92 · + = 93",
    "; = 94 · * = 95 · : = 96 · } = 119 · ] = 120 · Enter (ISO) = 99 · Number Pad Home = 100 · Number Pad Up Arrow = 101 · Number Pad Page Up = 102 · Number Pad + = 104",
    "Left Shift = 106 · Left Shift = 107 · Z = 130 · X = 131 · C = 111 · V = 112 · B = 135 · N = 136 · M = 115 · < = 116",
    ", = 137 · > = 117 · . = 138 · ? = 118 · / = 139 · _ = 140 · Right Shift = 141 · Right Shift = 162 · Number Pad 4 = 121 · Number Pad Right Arrow = 122",
    "Number Pad 5 = 123 · Number Pad 6 = 124 · Number Pad Left Arrow = 125 · Number Pad 1 = 142 · Number Pad End = 143 · Number Pad 2 = 144 · Number Pad Down Arrow = 145 · Number Pad 3 = 146 · Number Pad Page Down = 147 · Number Pad Enter = 167",
    "Left Control = 127 · Left Fn = 128 · Left Windows = 150 · Left Alt = 151 · 無変換 = 152 · Space = 133 · Space = 134 · 変換 = 153 · かな = 154 · Right Control = 155",
    "Left Arrow = 156 · Up Arrow = 157 · Brightness + = 158 · Down Arrow = 159 · Brightness - = 160 · Right Arrow = 161 · Number Pad 0 = 163 · Number Pad Insert = 164 · Number Pad . = 165 · Number Pad Delete = 166",
    "Number Pad Enter = 168",
};
// The two Backspace LEDs lie one above the other in column 16: entry 53 with id 58 in row 1, entry
// 52 with id 37 in row 2. Likewise "{" is entry 68 in row 3, column 14, and "[" is entry 69 just
// below it, so neighbouring table entries can be in different rows.
const char* const LEGION_JP_GRID[] = {
    "0 x 1–19",
    "20 x 21–29 x 30–33 53 34–37",
    "38 x 39–47 x 48–52 54 x×3",
    "55 x 56–58 x 59–66 68 x 70–73 x",
    "75 x×12 67 69 x 93–96 74",
    "76–78 x 79–87 x 89 91 x 116 118 119 97",
    "x×12 88 x 90 92 x 117 x 120 x",
    "98 99 x 100–102 x 103–107 109 111 113–115 121 123 125 x",
    "x×11 108 110 112 x×3 122 124 126 127",
    "128 x 129–133 x×2 134–137 x 139 x×2 144 x 146 148",
    "x×14 140 x×3 145 147 x",
    "x×13 138 141 x 143 x×4",
    "x×14 142 x×6",
};
// Ids start anew in this family: Escape is 110 and "`" is 1, so an id from the lists above names
// another key here. The entry in parentheses is the one called plain "Record", with id 134 at
// position 99.
const char* const LEGION_Y740_17_ANSI_KEYS[] = {
    "Escape = 110 · F1 to F12 = 112 to 123",
    "Delete = 125 · Number Pad 7 = 91 · Number Pad 8 = 96 · Number Pad 9 = 101 · Number Pad / = 95 · ` = 1 · 1 to 9 = 2 to 10",
    "0 = 11 · - = 12 · = = 13 · Backspace = 15 · Backspace = 140 · Number Pad 4 = 92 · Number Pad 5 = 97 · Number Pad 6 = 102 · Number Pad * = 100 · Tab = 16",
    "Q = 17 · W = 18 · E = 19 · R = 20 · T = 21 · Y = 22 · U = 23 · I = 24 · O = 25 · P = 26",
    "[ = 27 · ] = 28 · \\ (ANSI) = 29 · Number Pad 1 = 93 · Number Pad 2 = 98 · Number Pad 3 = 103 · Number Pad - = 105 · Caps Lock = 30 · Caps Lock = 141 · A = 31",
    "S = 32 · D = 33 · F = 34 · G = 35 · H = 36 · J = 37 · K = 38 · L = 39 · ; = 40 · ' = 41",
    "Enter = 43 · Enter = 143 · Num Lock = 90 · Number Pad 0 = 99 · Number Pad . = 104 · Number Pad + = 106 · Left Shift = 44 · Left Shift = 142 · Z = 46 · X = 47",
    "C = 48 · V = 49 · B = 50 · N = 51 · M = 52 · , = 53 · . = 54 · / = 55 · Right Shift = 57 · Right Shift = 144",
    "Up Arrow = 83 · Num Lock = 147 · Left Control = 58 · Left Fn = 59 · Left Windows = 127 · Left Alt = 60 · Space = 61 · Space = 145 · Right Alt = 62 · Print Screen = 64",
    "Print Screen = 146 · (entry named \"Record\") = 134 · Right Control = 129 · Left Arrow = 79 · Down Arrow = 84 · Right Arrow = 89",
};
// Six rows of 19 cells. In the fifth row 89 stands before 88: the second Num Lock LED, id 147, is
// in column 15 and the Up Arrow, id 83, in column 17, although the table lists them the other way
// round. Sorting the row would swap the two LEDs.
const char* const LEGION_Y740_17_ANSI_GRID[] = {
    "0–13 x 14–17",
    "18–36",
    "37–50 x 51–54",
    "55–73",
    "74–87 x 89 x 88 x",
    "90–94 x×2 95 x 96–100 x×2 101–103",
};
const char* const LEGION_Y740_17_ISO_KEYS[] = {
    "Escape = 110 · F1 to F12 = 112 to 123",
    "Delete = 125 · Number Pad 7 = 91 · Number Pad 8 = 96 · Number Pad 9 = 101 · Number Pad / = 95 · ` = 1 · 1 to 9 = 2 to 10",
    "0 = 11 · - = 12 · = = 13 · Backspace = 15 · Backspace = 140 · Number Pad 4 = 92 · Number Pad 5 = 97 · Number Pad 6 = 102 · Number Pad * = 100 · Tab = 16",
    "Q = 17 · W = 18 · E = 19 · R = 20 · T = 21 · Y = 22 · U = 23 · I = 24 · O = 25 · P = 26",
    "[ = 27 · ] = 28 · Enter (ISO) = 148 · Number Pad 1 = 93 · Number Pad 2 = 98 · Number Pad 3 = 103 · Number Pad - = 105 · Caps Lock = 30 · Caps Lock = 141 · A = 31",
    "S = 32 · D = 33 · F = 34 · G = 35 · H = 36 · J = 37 · K = 38 · L = 39 · ; = 40 · ' = 41",
    "# = 43 · Num Lock = 90 · Number Pad 0 = 99 · Number Pad . = 104 · Number Pad + = 106 · Left Shift = 44 · \\ (ISO) = 45 · Z = 46 · X = 47 · C = 48",
    "V = 49 · B = 50 · N = 51 · M = 52 · , = 53 · . = 54 · / = 55 · Right Shift = 57 · Right Shift = 144 · Up Arrow = 83",
    "Num Lock = 147 · Left Control = 58 · Left Fn = 59 · Left Windows = 127 · Left Alt = 60 · Space = 61 · Space = 145 · Right Alt = 62 · Print Screen = 64 · Print Screen = 146",
    "(entry named \"Record\") = 134 · Right Control = 129 · Left Arrow = 79 · Down Arrow = 84 · Right Arrow = 89",
};
// The gap in the fourth row, at column 14, is where the ANSI grid has its second Enter LED. From
// there on all numbers are one lower than in the ANSI grid.
const char* const LEGION_Y740_17_ISO_GRID[] = {
    "0–13 x 14–17",
    "18–36",
    "37–50 x 51–54",
    "55–68 x 69–72",
    "73–86 x 88 x 87 x",
    "89–93 x×2 94 x 95–99 x×2 100–102",
};
// No number pad, but six extra keys at the end with ids 193 to 198. Delete is 76 here and 125 in
// the other three lists of this family, and id 64 is Right Control, where the larger keyboards use
// it for Print Screen.
const char* const LEGION_Y740_15_ANSI_KEYS[] = {
    "Escape = 110 · F1 to F12 = 112 to 123",
    "Delete = 76 · ` = 1 · 1 to 9 = 2 to 10",
    "0 = 11 · - = 12 · = = 13 · Backspace = 15 · Backspace = 140 · Tab = 16 · Q = 17 · W = 18 · E = 19 · R = 20",
    "T = 21 · Y = 22 · U = 23 · I = 24 · O = 25 · P = 26 · [ = 27 · ] = 28 · \\ (ANSI) = 29 · Caps Lock = 30",
    "Caps Lock = 141 · A = 31 · S = 32 · D = 33 · F = 34 · G = 35 · H = 36 · J = 37 · K = 38 · L = 39",
    "; = 40 · ' = 41 · Enter = 43 · Enter = 143 · Left Shift = 44 · Left Shift = 142 · Z = 46 · X = 47 · C = 48 · V = 49",
    "B = 50 · N = 51 · M = 52 · , = 53 · . = 54 · / = 55 · Right Shift = 57 · Right Shift = 144 · Left Control = 58 · Left Fn = 59",
    "Left Windows = 127 · Left Alt = 60 · Space = 61 · Space = 145 · Right Alt = 62 · Right Control = 64 · Up Arrow = 83 · Left Arrow = 79 · Down Arrow = 84 · Right Arrow = 89",
    "Vantage = 193 · Capture = 194 · M1 = 195 · M2 = 196 · Kb Brightness Up = 197 · Kb Brightness Down = 198",
};
// Seven rows of 16 cells. Column 0 holds 84 to 89, the six extra keys from the end of the table,
// from the first row to the sixth. The keys proper therefore start in column 1.
const char* const LEGION_Y740_15_ANSI_GRID[] = {
    "84 0–13 x",
    "85 14–28",
    "86 29–42 x",
    "87 43–57",
    "88 58–71 x",
    "89 72–76 x×3 77–79 x 80 x×2",
    "x×12 81–83 x",
};
// One entry fewer than the ANSI list, 89, because "#" replaces both Enter LEDs. The extra keys
// thus begin at position 83 instead of 84. Delete is back at id 125.
const char* const LEGION_Y740_15_ISO_KEYS[] = {
    "Escape = 110 · F1 to F12 = 112 to 123",
    "Delete = 125 · ` = 1 · 1 to 9 = 2 to 10",
    "0 = 11 · - = 12 · = = 13 · Backspace = 15 · Backspace = 140 · Tab = 16 · Q = 17 · W = 18 · E = 19 · R = 20",
    "T = 21 · Y = 22 · U = 23 · I = 24 · O = 25 · P = 26 · [ = 27 · ] = 28 · Enter (ISO) = 148 · Caps Lock = 30",
    "Caps Lock = 141 · A = 31 · S = 32 · D = 33 · F = 34 · G = 35 · H = 36 · J = 37 · K = 38 · L = 39",
    "; = 40 · ' = 41 · # = 43 · Left Shift = 44 · \\ (ISO) = 45 · Z = 46 · X = 47 · C = 48 · V = 49 · B = 50",
    "N = 51 · M = 52 · , = 53 · . = 54 · / = 55 · Right Shift = 57 · Right Shift = 144 · Left Control = 58 · Left Fn = 59 · Left Windows = 127",
    "Left Alt = 60 · Space = 61 · Space = 145 · Right Alt = 62 · Right Control = 64 · Up Arrow = 83 · Left Arrow = 79 · Down Arrow = 84 · Right Arrow = 89 · Vantage = 193",
    "Capture = 194 · M1 = 195 · M2 = 196 · Kb Brightness Up = 197 · Kb Brightness Down = 198",
};
// Column 0 again takes the extra keys, now 83 to 88. The fourth row ends in an empty cell, where
// the ANSI grid has its second Enter LED.
const char* const LEGION_Y740_15_ISO_GRID[] = {
    "83 0–13 x",
    "84 14–28",
    "85 29–42 x",
    "86 43–56 x",
    "87 57–70 x",
    "88 71–75 x×3 76–78 x 79 x×2",
    "x×12 80–82 x",
};
// One LED for each key, so no name repeats in these 101 entries. The arrows are split: Up Arrow
// comes before the last number pad keys, the other three end the table. Many ids match the US list
// above, but not the names: 22 is "`" here and "~" there.
const char* const LEGION_GEN7_KEYS[] = {
    "Escape = 1 · F1 to F12 = 2 to 13",
    "Insert = 14 · Print Screen = 15 · Delete = 16 · Home = 17 · End = 18 · Page Up = 19 · Page Down = 20 · ` = 22 · 1 to 9 = 23 to 31",
    "0 = 32 · - = 33 · = = 34 · Backspace = 56 · Num Lock = 38 · Number Pad / = 39 · Number Pad * = 40 · Number Pad - = 41 · Tab = 64 · Q = 66",
    "W = 67 · E = 68 · R = 69 · T = 70 · Y = 71 · U = 72 · I = 73 · O = 74 · P = 75 · [ = 76",
    "] = 77 · \\ (ANSI) = 78 · Number Pad 7 to Number Pad 9 = 79 to 81 · Caps Lock = 85 · A = 109 · S = 110 · D = 88 · F = 89",
    "G = 90 · H = 113 · J = 114 · K = 91 · L = 92 · ; = 93 · ' = 95 · Enter = 119 · Number Pad 4 = 121 · Number Pad 5 = 123",
    "Number Pad 6 = 124 · Number Pad + = 104 · Left Shift = 106 · Z = 130 · X = 131 · C = 111 · V = 112 · B = 135 · N = 136 · M = 115",
    ", = 116 · . = 117 · / = 118 · Right Shift = 141 · Number Pad 1 = 142 · Number Pad 2 = 144 · Number Pad 3 = 146 · Left Control = 127 · Left Fn = 128 · Left Windows = 150",
    "Left Alt = 151 · Space = 152 · Right Alt = 154 · Right Control = 155 · Up Arrow = 157 · Number Pad 0 = 163 · Number Pad . = 165 · Number Pad Enter = 167 · Left Arrow = 156 · Down Arrow = 159",
    "Right Arrow = 161",
};
// Seven rows of 20 cells. Up Arrow, entry 94, is in row 5, column 13, and Down Arrow, entry 99,
// right below it. The empty cells beside 92 and 93 keep the keys in their places, so they cannot
// be dropped to shorten a row.
const char* const LEGION_GEN7_GRID[] = {
    "0–19",
    "20–29 x 30–33 x 34–37",
    "38–41 x 42–50 x 51–54 x",
    "55 56 x 57–65 x 66 67 x 68–71",
    "72 x 73–75 x 76–82 x 83 x 84–86 x",
    "87–91 x×5 92 93 x 94 x×2 95 x 96 97",
    "x×12 98 99 x 100 x×4",
};

// The adjacent literals join into one text, so this is a single line to `Listing`. The separator
// at the end of each piece is needed, or two entries would run together.
const char* const LOGO_LEDS[] = {
    "Logo Bottom Left = 1 · Logo LED 2 to Logo LED 4 = 2 to 4 · Logo LED Top Left = 5 · "
    "Logo LED 6 to Logo LED 8 = 6 to 8 · Logo LED Top Right = 9 · "
    "Logo LED 10 to Logo LED 12 = 10 to 12 · Logo Bottom Right = 13"};
// Four vents in one table of 106 entries, one array element for each vent. In both back vents the
// labels go from 8 to 10 while the ids run on, 62 then 63 and 88 then 89. That is why each needs
// two ranges: a single one would fail the length check in `Listing`.
const char* const VENT_LEDS[] = {
    "Left Vent Front = 1 · Left Vent LED 2 to Left Vent LED 26 = 2 to 26 · Left Vent Back = 27",
    "Right Vent Front = 28 · Right Vent LED 2 to Right Vent LED 26 = 29 to 53 · Right Vent Back = 54",
    "Back Right Vent Left = 55 · Back Right Vent 2 to Back Right Vent 8 = 56 to 62 · "
    "Back Right Vent 10 to Back Right Vent 26 = 63 to 79 · Back Right Vent Right = 80",
    "Back Left Vent Right = 81 · Back Left Vent 2 to Back Left Vent 8 = 82 to 88 · "
    "Back Left Vent 10 to Back Left Vent 26 = 89 to 105 · Back Left Vent Left = 106",
};
// The ends and the corners have longer names and therefore stand alone; the LEDs between them form
// ranges. Label numbers equal ids from 1 to 99.
const char* const NEON_LEDS[] = {
    "Neon LED 1 Top Left = 1 · Neon LED 2 to Neon LED 20 = 2 to 20 · Neon LED 21 Left Corner = 21 · "
    "Neon LED 22 Left Corner = 22 · Neon LED 23 to Neon LED 77 = 23 to 77 · Neon LED 78 Right Corner = 78 · "
    "Neon LED 79 Right Corner = 79 · Neon LED 80 to Neon LED 98 = 80 to 98 · Neon LED 99 Top Right = 99"};
// Listed in table order, which is not the order of the ids. The zone records pick these entries by
// position, so the logo is entry 3 although its id, 150, is the lowest.
const char* const Y740_LEDS[]    = {"Power button = 151 · Vents = 153 · USB ports = 152 · Legion Y Logo = 150"};
// Id 171 is not used: three entries lie between 170 and 173, and Vents comes before Neon despite
// its higher id.
const char* const GEN5_LEDS[]    = {"Logo = 170 · Vents = 173 · Neon = 172"};
const char* const GEN7_NEON[]    = {"Neon group 1 to Neon group 10 = 245 to 254"};
// The same ids and names as the first eight entries of the longer vent table below, so the two
// differ in length alone.
const char* const GEN7_VENT_8[]  = {"Vent group 1 to Vent group 8 = 233 to 240"};
const char* const GEN7_VENT_18[] = {"Vent group 1 to Vent group 18 = 233 to 250"};
const char* const GEN7_LOGO[]    = {"Logo = 221"};

} // namespace

// Every table whole: ids and names in table order, and each keyboard's grid.
TEST(LenovoTables, WholeTablesAndGrids)
{
    // One table with its listing. The last two fields apply to keyboards alone; other tables leave
    // the zone null and the grid empty.
    struct Case
    {
        NamedTable                   table;
        std::span<const char* const> listing;
        const char*                  prefix;
        const LenovoZoneInfo*        keyboard;
        std::span<const char* const> grid;
    };
    const Case cases[] = {
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), LEGION_US_KEYS, "Key: ", &LegionGen5_6AnsiKeyboardZone, LEGION_US_GRID},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), LEGION_UK_KEYS, "Key: ", &LegionGen5_6IsoKeyboardZone, LEGION_UK_GRID},
        {LENOVO_TABLE(LegionGen5_6JisLeds), LEGION_JP_KEYS, "Key: ", &LegionGen5_6JisKeyboardZone, LEGION_JP_GRID},
        {LENOVO_TABLE(LegionY740AnsiLeds), LEGION_Y740_17_ANSI_KEYS, "Key: ", &LegionY740AnsiKeyboardZone,
         LEGION_Y740_17_ANSI_GRID},
        {LENOVO_TABLE(LegionY740IsoLeds), LEGION_Y740_17_ISO_KEYS, "Key: ", &LegionY740IsoKeyboardZone,
         LEGION_Y740_17_ISO_GRID},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), LEGION_Y740_15_ANSI_KEYS, "Key: ",
         &LegionY740TenkeylessAnsiKeyboardZone, LEGION_Y740_15_ANSI_GRID},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), LEGION_Y740_15_ISO_KEYS, "Key: ",
         &LegionY740TenkeylessIsoKeyboardZone, LEGION_Y740_15_ISO_GRID},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), LEGION_GEN7_KEYS, "Key: ", &LegionGen7_8KeyboardZone,
         LEGION_GEN7_GRID},
        {LENOVO_TABLE(LegionGen5_6LogoLeds), LOGO_LEDS, "", nullptr, {}},
        {LENOVO_TABLE(LegionGen5_6VentLeds), VENT_LEDS, "", nullptr, {}},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), NEON_LEDS, "", nullptr, {}},
        {LENOVO_TABLE(LegionY740SingleLeds), Y740_LEDS, "", nullptr, {}},
        {LENOVO_TABLE(LegionY750SingleLeds), GEN5_LEDS, "", nullptr, {}},
        {LENOVO_TABLE(LegionGen7_8NeonLeds), GEN7_NEON, "", nullptr, {}},
        {LENOVO_TABLE(LegionGen7_8Vent8Leds), GEN7_VENT_8, "", nullptr, {}},
        {LENOVO_TABLE(LegionGen7_8Vent18Leds), GEN7_VENT_18, "", nullptr, {}},
        {LENOVO_TABLE(LegionGen7_8LogoLeds), GEN7_LOGO, "", nullptr, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.table.name);
        // Comparing ordered lists also catches two entries that changed places, which a comparison
        // of sets would miss.
        EXPECT_EQ(Entries(c.table.leds), Listing(c.listing, c.prefix));
        if(c.keyboard)
        {
            const LenovoZoneInfo& z = *c.keyboard;
            // Comes before the cells are compared, and ends the test if the listing has another
            // number of rows than the zone. Row lengths are not checked one by one: a row with a
            // cell too many shows as a mismatch in the flattened list from that point on.
            ASSERT_EQ(c.grid.size(), z.height);
            EXPECT_EQ(std::vector<uint32_t>(z.matrix, z.matrix + z.height * z.width), Grid(c.grid));
        }
    }
}

// Sizes, id ranges and unique ids of all seventeen tables; an entry left
// out of a definition shows as an empty name or a repeated id.
TEST(LenovoTables, SizesIdRangesAndUniqueIds)
{
    // The limits are the lowest and highest id, not a promise that all ids between them are used:
    // the ANSI table has 145 entries between 1 and 168.
    struct Case
    {
        NamedTable table;
        size_t     entries;
        int        min_id;
        int        max_id;
    };
    const Case cases[] = {
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 145, 1, 168},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 143, 1, 168},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 149, 1, 168},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 101, 1, 167},
        {LENOVO_TABLE(LegionY740AnsiLeds), 104, 1, 147},
        {LENOVO_TABLE(LegionY740IsoLeds), 103, 1, 148},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 90, 1, 198},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 89, 1, 198},
        {LENOVO_TABLE(LegionGen7_8NeonLeds), 10, 245, 254},
        {LENOVO_TABLE(LegionGen7_8Vent18Leds), 18, 233, 250},
        {LENOVO_TABLE(LegionGen7_8Vent8Leds), 8, 233, 240},
        {LENOVO_TABLE(LegionGen7_8LogoLeds), 1, 221, 221},
        {LENOVO_TABLE(LegionGen5_6LogoLeds), 13, 1, 13},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 106, 1, 106},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 99, 1, 99},
        {LENOVO_TABLE(LegionY740SingleLeds), 4, 0x96, 0x99},
        {LENOVO_TABLE(LegionY750SingleLeds), 3, 0xAA, 0xAD},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.table.name);
        Table leds = c.table.leds;
        // Must hold before going on. None of the expected counts is zero, so the set filled below
        // has a first and a last element to read.
        ASSERT_EQ(leds.size(), c.entries);
        // A set is sorted and drops repeats. Its size therefore falls below the table's when an id
        // occurs twice, and its ends are the lowest and highest id.
        std::set<int> ids;
        for(const LenovoLed& led : leds)
        {
            EXPECT_FALSE(led.name.empty());
            ids.insert(led.led_id);
        }
        EXPECT_EQ(ids.size(), leds.size()) << "repeated LED id";
        EXPECT_EQ(*ids.begin(), c.min_id);
        EXPECT_EQ(*ids.rbegin(), c.max_id);
    }
}

TEST(LenovoTables, KeyboardNamesCarryTheKeyPrefixExceptRecord)
{
    for(const NamedTable& t : KEYBOARD_TABLES)
    {
        SCOPED_TRACE(t.name);
        for(const LenovoLed& led : t.leds)
        {
            if(led.name != "Record")
            {
                // Searching backwards from position 0 can match nowhere but at the start, so the
                // result is 0 with the prefix and npos without it.
                EXPECT_EQ(led.name.rfind("Key: ", 0), 0u) << led.name;
            }
        }
    }
}

// Entries by position, as both descriptions of the tables give them.
TEST(LenovoTables, EntriesAtTheirPositions)
{
    // A position, the id and the name expected there. Many cases sit at the edge of a run or where
    // layouts differ: entries 50 to 52 of the ANSI table are the three Backspace LEDs, and vent
    // entries 61 and 62 are labelled 8 and 10. Names outside ASCII are given as UTF-8 bytes.
    struct Case
    {
        NamedTable  table;
        size_t      index;
        int         id;
        const char* name;
    };
    const Case cases[] = {
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 0, 1, "Key: Escape"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 50, 56, "Key: Backspace"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 51, 57, "Key: Backspace"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 52, 58, "Key: Backspace"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 92, 99, "Key: \\ (ANSI)"},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), 144, 168, "Key: Number Pad Enter"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 20, 22, "Key: \xC2\xAC"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 23, 25, "Key: \xC2\xA3"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 86, 119, "Key: ~"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 96, 129, "Key: \\ (ISO)"},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), 142, 168, "Key: Number Pad Enter"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 20, 22, "Key: \xE5\x8D\x8A\xE8\xA7\x92/\xE5\x85\xA8\xE8\xA7\x92"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 30, 32, "Key: wo"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 38, 43, "Key: kanji"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 51, 56, "Key: \xC2\xA5"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 93, 99, "Key: Enter (ISO)"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 132, 152, "Key: \xE7\x84\xA1\xE5\xA4\x89\xE6\x8F\x9B"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 136, 154, "Key: \xE3\x81\x8B\xE3\x81\xAA"},
        {LENOVO_TABLE(LegionGen5_6JisLeds), 148, 168, "Key: Number Pad Enter"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 0, 1, "Key: Escape"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 20, 22, "Key: `"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 66, 95, "Key: '"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 98, 156, "Key: Left Arrow"},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), 100, 161, "Key: Right Arrow"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 13, 125, "Key: Delete"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 68, 43, "Key: Enter"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 99, 134, "Record"},
        {LENOVO_TABLE(LegionY740AnsiLeds), 103, 89, "Key: Right Arrow"},
        {LENOVO_TABLE(LegionY740IsoLeds), 13, 125, "Key: Delete"},
        {LENOVO_TABLE(LegionY740IsoLeds), 68, 43, "Key: #"},
        {LENOVO_TABLE(LegionY740IsoLeds), 98, 134, "Record"},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 13, 76, "Key: Delete"},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 84, 193, "Key: Vantage"},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), 89, 198, "Key: Kb Brightness Down"},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 13, 125, "Key: Delete"},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 56, 43, "Key: #"},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), 83, 193, "Key: Vantage"},
        {LENOVO_TABLE(LegionGen5_6LogoLeds), 4, 5, "Logo LED Top Left"},
        {LENOVO_TABLE(LegionGen5_6LogoLeds), 12, 13, "Logo Bottom Right"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 26, 27, "Left Vent Back"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 28, 29, "Right Vent LED 2"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 61, 62, "Back Right Vent 8"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 62, 63, "Back Right Vent 10"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 88, 89, "Back Left Vent 10"},
        {LENOVO_TABLE(LegionGen5_6VentLeds), 105, 106, "Back Left Vent Left"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 0, 1, "Neon LED 1 Top Left"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 2, 3, "Neon LED 3"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 21, 22, "Neon LED 22 Left Corner"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 78, 79, "Neon LED 79 Right Corner"},
        {LENOVO_TABLE(LegionGen5_6NeonLeds), 98, 99, "Neon LED 99 Top Right"},
        {LENOVO_TABLE(LegionY740SingleLeds), 3, 0x96, "Legion Y Logo"},
        {LENOVO_TABLE(LegionY750SingleLeds), 1, 0xAD, "Vents"},
        {LENOVO_TABLE(LegionGen7_8NeonLeds), 9, 254, "Neon group 10"},
        {LENOVO_TABLE(LegionGen7_8Vent18Leds), 17, 250, "Vent group 18"},
        {LENOVO_TABLE(LegionGen7_8Vent8Leds), 0, 233, "Vent group 1"},
        {LENOVO_TABLE(LegionGen7_8LogoLeds), 0, 221, "Logo"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table.name) + " entry " + std::to_string(c.index));
        // Ends the test before a table that is too short is read past its end.
        ASSERT_LT(c.index, c.table.leds.size());
        EXPECT_EQ(c.table.leds[c.index].led_id, c.id);
        EXPECT_EQ(c.table.leds[c.index].name, c.name);
    }
}

// Keys lit by several LEDs, and names whose id differs between tables.
TEST(LenovoTables, LedIdsOfANameInATable)
{
    // A name and all ids it has in one table, in table order. An empty list states that the name
    // is absent: the ISO table has "Key: Enter (ISO)" but no "Key: Enter", and the smaller ISO
    // keyboard has no "Record".
    struct Case
    {
        NamedTable       table;
        const char*      name;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Backspace", {56, 57, 58}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Caps Lock", {85, 86, 87}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Enter", {119, 120}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Left Shift", {106, 107}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Right Shift", {141, 162}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Space", {152, 153}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Number Pad +", {103, 104}},
        {LENOVO_TABLE(LegionGen5_6AnsiLeds), "Key: Num Lock", {38, 59}},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), "Key: Backspace", {58}},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), "Key: Left Shift", {106}},
        {LENOVO_TABLE(LegionGen5_6IsoLeds), "Key: Num Lock", {38, 59}},
        {LENOVO_TABLE(LegionGen5_6JisLeds), "Key: Backspace", {37, 58}},
        {LENOVO_TABLE(LegionGen5_6JisLeds), "Key: Space", {133, 134}},
        {LENOVO_TABLE(LegionGen5_6JisLeds), "Key: Num Lock", {38, 59}},
        {LENOVO_TABLE(LegionGen7_8KeyboardLeds), "Key: Backspace", {56}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Delete", {125}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Delete", {125}},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), "Key: Delete", {76}},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), "Key: Delete", {125}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Right Control", {129}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Right Control", {129}},
        {LENOVO_TABLE(LegionY740TenkeylessAnsiLeds), "Key: Right Control", {64}},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), "Key: Right Control", {64}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Print Screen", {64, 146}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Print Screen", {64, 146}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Num Lock", {90, 147}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Num Lock", {90, 147}},
        {LENOVO_TABLE(LegionY740AnsiLeds), "Key: Enter", {43, 143}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: #", {43}},
        {LENOVO_TABLE(LegionY740IsoLeds), "Key: Enter", {}},
        {LENOVO_TABLE(LegionY740TenkeylessIsoLeds), "Record", {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table.name) + " " + c.name);
        EXPECT_EQ(IdsNamed(c.table.leds, c.name), c.ids);
    }
}

// Name, type, group and LED range of every record; a matrix only on the
// matrix records.
TEST(LenovoTables, ZoneRecords)
{
    // What a zone record must hold. `first` and `last` are positions in `leds`, both included. The
    // four vents share one table and follow each other without a gap: 0–26, 27–53, 54–79 and
    // 80–105.
    struct Case
    {
        const char*           label;
        const LenovoZoneInfo& zone;
        const char*           name;
        zone_type             type;
        int                   group;
        const LenovoLed*      leds;
        uint32_t              first;
        uint32_t              last;
    };
    const Case cases[] = {
        {"Gen5_6 ANSI", LegionGen5_6AnsiKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionGen5_6AnsiLeds, 0, 144},
        {"Gen5_6 ISO", LegionGen5_6IsoKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionGen5_6IsoLeds, 0, 142},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionGen5_6JisLeds, 0, 148},
        {"Gen5_6 logo", LegionGen5_6LogoZone, "Logo", ZONE_TYPE_LINEAR, 2, LegionGen5_6LogoLeds, 0, 12},
        {"Gen5_6 left vent", LegionGen5_6LeftVentZone, "Left vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 0, 26},
        {"Gen5_6 right vent", LegionGen5_6RightVentZone, "Right vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 27, 53},
        {"Gen5_6 back right", LegionGen5_6BackRightVentZone, "Back Right vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 54, 79},
        {"Gen5_6 back left", LegionGen5_6BackLeftVentZone, "Back Left vent", ZONE_TYPE_LINEAR, 3, LegionGen5_6VentLeds, 80, 105},
        {"Gen5_6 neon", LegionGen5_6NeonZone, "Neon", ZONE_TYPE_LINEAR, 4, LegionGen5_6NeonLeds, 0, 98},
        {"Y750 logo", LegionY750LogoZone, "Logo", ZONE_TYPE_SINGLE, 1, LegionY750SingleLeds, 0, 0},
        {"Y750 vents", LegionY750VentsZone, "Vents", ZONE_TYPE_SINGLE, 1, LegionY750SingleLeds, 1, 1},
        {"Y750 neon", LegionY750NeonZone, "Neon", ZONE_TYPE_SINGLE, 1, LegionY750SingleLeds, 2, 2},
        {"Y740 ANSI", LegionY740AnsiKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740AnsiLeds, 0, 103},
        {"Y740 ISO", LegionY740IsoKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740IsoLeds, 0, 102},
        {"Y740 TKL ANSI", LegionY740TenkeylessAnsiKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740TenkeylessAnsiLeds, 0, 89},
        {"Y740 TKL ISO", LegionY740TenkeylessIsoKeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 1, LegionY740TenkeylessIsoLeds, 0, 88},
        {"Y740 logo", LegionY740LogoZone, "Logo", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 3, 3},
        {"Y740 power", LegionY740PowerButtonZone, "Power Button", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 0, 0},
        {"Y740 vents", LegionY740VentsZone, "Vents", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 1, 1},
        {"Y740 USB", LegionY740UsbPortsZone, "USB Ports", ZONE_TYPE_SINGLE, 1, LegionY740SingleLeds, 2, 2},
        {"Gen7_8 keyboard", LegionGen7_8KeyboardZone, "Keyboard", ZONE_TYPE_MATRIX, 0, LegionGen7_8KeyboardLeds, 0, 100},
        {"Gen7_8 logo", LegionGen7_8LogoZone, "Logo", ZONE_TYPE_LINEAR, 5, LegionGen7_8LogoLeds, 0, 0},
        {"Gen7_8 vent 8", LegionGen7_8Vent8Zone, "Vents", ZONE_TYPE_LINEAR, 3, LegionGen7_8Vent8Leds, 0, 7},
        {"Gen7_8 vent 18", LegionGen7_8Vent18Zone, "Vents", ZONE_TYPE_LINEAR, 3, LegionGen7_8Vent18Leds, 0, 17},
        {"Gen7_8 neon", LegionGen7_8NeonZone, "Neon", ZONE_TYPE_LINEAR, 1, LegionGen7_8NeonLeds, 0, 9},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.zone.name, c.name);
        EXPECT_EQ(c.zone.type, c.type);
        EXPECT_EQ(c.zone.group, c.group);
        // Compares addresses, so a zone has to point at this very table; a copy with equal entries
        // would fail.
        EXPECT_EQ(c.zone.leds, c.leds);
        EXPECT_EQ(c.zone.first, c.first);
        EXPECT_EQ(c.zone.last, c.last);
        // Holds in both directions: a keyboard without a matrix fails, and so does a single or
        // linear zone that has one.
        EXPECT_EQ(c.zone.matrix != nullptr, c.type == ZONE_TYPE_MATRIX);
        if(c.type != ZONE_TYPE_MATRIX)
        {
            EXPECT_EQ(c.zone.height, 1u);
        }
    }
    // The side vents hold 27 LEDs over a width of 26, the back vents 26 over 25.
    EXPECT_EQ(LegionGen5_6LeftVentZone.width, 26u);
    // The count comes from the range, 26 - 0 + 1, and not from the width. Code that needs the
    // number of LEDs in a zone must use the range, or it loses the last one here.
    EXPECT_EQ(LedCount(LegionGen5_6LeftVentZone), 27u);
    EXPECT_EQ(LegionGen5_6BackLeftVentZone.width, 25u);
    EXPECT_EQ(LedCount(LegionGen5_6BackLeftVentZone), 26u);
}

TEST(LenovoTables, LedValuesOfZones)
{
    // The four vents of the Legion 7 Gen 6 share one table, each entry once.
    std::vector<unsigned> vents;
    // The order of the zones matters: joined like this, their values must run from 0x0301 to
    // 0x036A, which is group 3 with ids 1 to 106. A gap or overlap between two ranges breaks the
    // sequence.
    for(const LenovoZoneInfo* zone : {&LegionGen5_6LeftVentZone, &LegionGen5_6RightVentZone,
                                      &LegionGen5_6BackRightVentZone, &LegionGen5_6BackLeftVentZone})
    {
        std::vector<unsigned> values = ZoneValues(*zone);
        vents.insert(vents.end(), values.begin(), values.end());
    }
    EXPECT_EQ(vents, Range(0x0301, 0x036A));

    EXPECT_EQ(ZoneValues(LegionGen5_6LogoZone), Range(0x0201, 0x020D));
    EXPECT_EQ(ZoneValues(LegionGen5_6NeonZone), Range(0x0401, 0x0463));
    // The three zones share group 1 and differ by id: entry 0 has 170, or 0xAA, entry 1 has 0xAD
    // and entry 2 has 0xAC.
    EXPECT_EQ(ZoneValues(LegionY750LogoZone), std::vector<unsigned>{0x01AA});
    EXPECT_EQ(ZoneValues(LegionY750VentsZone), std::vector<unsigned>{0x01AD});
    EXPECT_EQ(ZoneValues(LegionY750NeonZone), std::vector<unsigned>{0x01AC});
    EXPECT_EQ(ZoneValues(LegionY740LogoZone), std::vector<unsigned>{0x0196});
    EXPECT_EQ(ZoneValues(LegionY740PowerButtonZone), std::vector<unsigned>{0x0197});
    EXPECT_EQ(ZoneValues(LegionY740VentsZone), std::vector<unsigned>{0x0199});
    EXPECT_EQ(ZoneValues(LegionY740UsbPortsZone), std::vector<unsigned>{0x0198});
    // Ids above 127 still fit below the group: 245 is 0xF5, which gives 0x01F5 in group 1.
    EXPECT_EQ(ZoneValues(LegionGen7_8NeonZone), Range(0x01F5, 0x01FE));
    EXPECT_EQ(ZoneValues(LegionGen7_8LogoZone), std::vector<unsigned>{0x05DD});
    EXPECT_EQ(ZoneValues(LegionGen7_8Vent18Zone), Range(0x03E9, 0x03FA));

    // Group 0: the Gen 7/8 keyboard's values are its LED ids.
    std::vector<unsigned> ids;
    for(const LenovoLed& led : LegionGen7_8KeyboardLeds)
    {
        ids.push_back(led.led_id);
    }
    // Also shows that the zone spans the whole table in its order, since the list was built from
    // all entries.
    EXPECT_EQ(ZoneValues(LegionGen7_8KeyboardZone), ids);
}

// Every keyboard record covers its whole table, its map has height x width
// cells, and each LED of the zone sits in exactly one cell.
TEST(LenovoTables, EveryMatrixPlacesEachLedOnce)
{
    // The two sizes come from the arrays themselves, height and width are written out. A zone
    // record with a wrong dimension, or a map with a row missing, therefore cannot confirm itself.
    struct Case
    {
        const char*           label;
        const LenovoZoneInfo& zone;
        size_t                table_size;
        size_t                map_size;
        uint32_t              height;
        uint32_t              width;
    };
    const Case cases[] = {
        {"Gen5_6 ANSI", LegionGen5_6AnsiKeyboardZone, std::size(LegionGen5_6AnsiLeds), std::size(LegionGen5_6AnsiKeyboardMap), 13, 21},
        {"Gen5_6 ISO", LegionGen5_6IsoKeyboardZone, std::size(LegionGen5_6IsoLeds), std::size(LegionGen5_6IsoKeyboardMap), 13, 21},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, std::size(LegionGen5_6JisLeds), std::size(LegionGen5_6JisKeyboardMap), 13, 21},
        {"Y740 ANSI", LegionY740AnsiKeyboardZone, std::size(LegionY740AnsiLeds), std::size(LegionY740AnsiKeyboardMap), 6, 19},
        {"Y740 ISO", LegionY740IsoKeyboardZone, std::size(LegionY740IsoLeds), std::size(LegionY740IsoKeyboardMap), 6, 19},
        {"Y740 TKL ANSI", LegionY740TenkeylessAnsiKeyboardZone, std::size(LegionY740TenkeylessAnsiLeds), std::size(LegionY740TenkeylessAnsiKeyboardMap), 7, 16},
        {"Y740 TKL ISO", LegionY740TenkeylessIsoKeyboardZone, std::size(LegionY740TenkeylessIsoLeds), std::size(LegionY740TenkeylessIsoKeyboardMap), 7, 16},
        {"Gen7_8", LegionGen7_8KeyboardZone, std::size(LegionGen7_8KeyboardLeds), std::size(LegionGen7_8KeyboardMap), 7, 20},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.zone.height, c.height);
        EXPECT_EQ(c.zone.width, c.width);
        // 13 x 21 makes 273 cells, 6 x 19 makes 114. The loop below reads the zone's matrix up to
        // this size, so the product is settled first.
        ASSERT_EQ(c.map_size, size_t(c.height) * c.width);
        EXPECT_EQ(c.zone.first, 0u);
        // With `first` at 0, an equal count means that `last` is the table's final position.
        EXPECT_EQ(LedCount(c.zone), c.table_size);
        // One counter for each table entry, raised for each cell that names it.
        std::vector<int> seen(c.table_size, 0);
        for(size_t i = 0; i < c.map_size; i++)
        {
            uint32_t cell = c.zone.matrix[i];
            // Empty cells are skipped before the range check, as their marker is no valid
            // position.
            if(cell == MATRIX_NO_LED)
            {
                continue;
            }
            // Stops the test before a bad cell value could be used as an index into the counters.
            ASSERT_LT(cell, c.table_size) << "cell " << i;
            seen[cell]++;
        }
        for(size_t led = 0; led < seen.size(); led++)
        {
            // 0 means an LED that the grid leaves out, 2 or more an LED placed in several cells.
            EXPECT_EQ(seen[led], 1) << "LED " << led;
        }
    }
}

// A few cells where the maps differ, row and column counted from 0.
TEST(LenovoTables, MatrixCells)
{
    struct Case
    {
        const char*           label;
        const LenovoZoneInfo& zone;
        uint32_t              row;
        uint32_t              col;
        uint32_t              led;
    };
    // Picks cells that tell similar grids apart. Row 1, column 16 is Backspace in the ANSI grid
    // and empty in the ISO one. Row 3, column 13 is entry 68 in both larger Y740 grids, the first
    // Enter in one and "#" in the other, while column 14 beside it is empty for ISO. In the Gen
    // 7/8 grid, row 5 is empty at column 15 and has entry 95 at column 16.
    const Case cases[] = {
        {"Gen5_6 ANSI, Backspace", LegionGen5_6AnsiKeyboardZone, 1, 16, 52},
        {"Gen5_6 ANSI", LegionGen5_6AnsiKeyboardZone, 12, 14, 138},
        {"Gen5_6 ISO, empty", LegionGen5_6IsoKeyboardZone, 1, 16, MATRIX_NO_LED},
        {"Gen5_6 ISO, \\ (ISO)", LegionGen5_6IsoKeyboardZone, 8, 2, 96},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, 3, 14, 68},
        {"Gen5_6 JIS", LegionGen5_6JisKeyboardZone, 4, 13, 67},
        {"Y740 ANSI", LegionY740AnsiKeyboardZone, 4, 15, 89},
        {"Y740 ANSI, first Enter", LegionY740AnsiKeyboardZone, 3, 13, 68},
        {"Y740 ISO, #", LegionY740IsoKeyboardZone, 3, 13, 68},
        {"Y740 ISO, empty", LegionY740IsoKeyboardZone, 3, 14, MATRIX_NO_LED},
        {"Y740 TKL ANSI", LegionY740TenkeylessAnsiKeyboardZone, 0, 0, 84},
        {"Y740 TKL ISO", LegionY740TenkeylessIsoKeyboardZone, 6, 14, 82},
        {"Gen7_8", LegionGen7_8KeyboardZone, 6, 15, 100},
        {"Gen7_8", LegionGen7_8KeyboardZone, 5, 16, 95},
        {"Gen7_8, empty", LegionGen7_8KeyboardZone, 5, 15, MATRIX_NO_LED},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Cell(c.zone, c.row, c.col), c.led);
    }
    // The ISO "#" key shares its cell and LED id with the ANSI first Enter.
    EXPECT_EQ(LegionY740IsoLeds[68].led_id, LegionY740AnsiLeds[68].led_id);
}

TEST(LenovoTables, ZoneSetsByProductLayoutAndSize)
{
    // The arguments of one lookup, the zones it must return in order, and their LEDs in total.
    struct Case
    {
        const char*                        label;
        uint16_t                           product_id;
        int32_t                            layout;
        int32_t                            size;
        std::vector<const LenovoZoneInfo*> zones;
        uint32_t                           leds;
    };
    // These four follow the keyboard in all the Y740 sets, whatever its layout and size.
    const std::vector<const LenovoZoneInfo*> y740_singles = {&LegionY740LogoZone, &LegionY740PowerButtonZone,
                                                             &LegionY740VentsZone, &LegionY740UsbPortsZone};
    // The shared list is captured by reference, which works because it outlives all calls made
    // while the table below is built.
    auto y740 = [&y740_singles](const LenovoZoneInfo* keyboard) {
        std::vector<const LenovoZoneInfo*> zones = {keyboard};
        zones.insert(zones.end(), y740_singles.begin(), y740_singles.end());
        return zones;
    };
    // Puts a keyboard in front of the logo, the four vents and the neon strip, which together add
    // 13 + 27 + 27 + 26 + 26 + 99 = 218 LEDs.
    auto gen6 = [](const LenovoZoneInfo* keyboard) {
        return std::vector<const LenovoZoneInfo*>{keyboard, &LegionGen5_6LogoZone, &LegionGen5_6LeftVentZone,
                                                  &LegionGen5_6RightVentZone, &LegionGen5_6BackRightVentZone,
                                                  &LegionGen5_6BackLeftVentZone, &LegionGen5_6NeonZone};
    };
    // For the Y740, size 1 selects the smaller keyboard and both other tested values the larger
    // one. It has no Japanese table, so that layout gets the ANSI keyboard. Elsewhere an unknown
    // layout, such as 7, also falls back to ANSI. A product that the lookup does not handle gives
    // an empty set, and that includes the Gen 7 product.
    const Case cases[] = {
        {"Y740 15 ISO", 0xC935, LENOVO_LAYOUT_ISO, 1, y740(&LegionY740TenkeylessIsoKeyboardZone), 93},
        {"Y740 15 ANSI", 0xC935, LENOVO_LAYOUT_ANSI, 1, y740(&LegionY740TenkeylessAnsiKeyboardZone), 94},
        {"Y740 15 JAPAN", 0xC935, LENOVO_LAYOUT_JAPAN, 1, y740(&LegionY740TenkeylessAnsiKeyboardZone), 94},
        {"Y740 17 ISO", 0xC935, LENOVO_LAYOUT_ISO, 0, y740(&LegionY740IsoKeyboardZone), 107},
        {"Y740 other size ISO", 0xC935, LENOVO_LAYOUT_ISO, 2, y740(&LegionY740IsoKeyboardZone), 107},
        {"Y740 17 ANSI", 0xC935, LENOVO_LAYOUT_ANSI, 0, y740(&LegionY740AnsiKeyboardZone), 108},
        {"Y740 17 JAPAN", 0xC935, LENOVO_LAYOUT_JAPAN, 0, y740(&LegionY740AnsiKeyboardZone), 108},
        {"Y750 JAPAN", 0xC956, LENOVO_LAYOUT_JAPAN, 0,
         {&LegionGen5_6JisKeyboardZone, &LegionY750LogoZone, &LegionY750VentsZone, &LegionY750NeonZone}, 152},
        {"Y750S ISO", 0xC957, LENOVO_LAYOUT_ISO, 0, {&LegionGen5_6IsoKeyboardZone}, 143},
        {"Y760S unknown layout", 0xC967, 7, 0, {&LegionGen5_6AnsiKeyboardZone}, 145},
        {"Y760 ANSI", 0xC968, LENOVO_LAYOUT_ANSI, 0, gen6(&LegionGen5_6AnsiKeyboardZone), 363},
        {"Y760 JAPAN", 0xC968, LENOVO_LAYOUT_JAPAN, 0, gen6(&LegionGen5_6JisKeyboardZone), 367},
        {"Y760 ISO", 0xC968, LENOVO_LAYOUT_ISO, 0, gen6(&LegionGen5_6IsoKeyboardZone), 361},
        {"Gen 7 product", 0xC978, LENOVO_LAYOUT_ANSI, 0, {}, 0},
        {"unknown product", 0x0000, LENOVO_LAYOUT_ANSI, 0, {}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<const LenovoZoneInfo*> zones = LenovoUSBZoneSet(c.product_id, c.layout, c.size);
        // Compares pointers, so the lookup must return the shared records themselves, in this
        // order, and not copies.
        EXPECT_EQ(zones, c.zones);
        uint32_t leds = 0;
        for(const LenovoZoneInfo* zone : zones)
        {
            leds += LedCount(*zone);
        }
        // The totals are written out as a second check on the ranges: the Y760 with an ANSI
        // keyboard has 145 + 218 = 363 LEDs, the Y750 with a Japanese one 149 + 3 = 152.
        EXPECT_EQ(leds, c.leds);
    }
}
