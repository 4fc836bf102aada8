/*
 * Builds the constant table in which devices are looked up by product id. One function-local
 * object holds the keyboard layouts, the zones and the device entries, and the entries point at
 * the layouts and zones beside them, so all of it has to stay in place together. A layout joins a
 * shared list of key codes with a chain of edits for one model. Edits apply in the order written,
 * with rows and columns counted in the matrix as the earlier ones left it.
 */
#include "CorsairPeripheralV2Devices.h"

#include <deque>
#include <string>

namespace
{
constexpr uint8_t  ADDRESS_DEFAULT   = 0x5F;
constexpr uint8_t  ADDRESS_K65_MINI  = 0x6E;
// 64 bytes plus the report id, as LONG_REPORT is 1024 plus one. FindDevice caps the length at the
// controller's MAX_REPORT_SIZE, so a longer report needs that raised too.
constexpr uint16_t SHORT_REPORT      = 65;
constexpr uint16_t LONG_REPORT       = 1025;

constexpr uint32_t INS = KEYBOARD_OPCODE_INSERT_KEY;
constexpr uint32_t SWP = KEYBOARD_OPCODE_SWAP_KEY;
// Opens a new row with the one key given, so INS edits meant for that row have to come after it.
constexpr uint32_t ROW = KEYBOARD_OPCODE_INSERT_ROW;

// Key codes of the base key lists, in the layout manager's key order.
const std::vector<uint32_t> FULL_SIZE_VALUES =
{
    41, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,
    53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42, 73, 74, 75, 83, 84, 85, 86,
    43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49, 76, 77, 78, 95, 96, 97, 87,
    57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 50, 40, 92, 93, 94,
    106, 100, 29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 110, 82, 89, 90, 91, 88,
    105, 108, 107, 44, 111, 122, 101, 109, 80, 81, 79, 98, 99,
};

// FULL_SIZE_VALUES without the 17 number pad codes at the row ends, 89 instead of 106. Codes are
// matched to keys by position alone, so a missing or extra value gives the wrong LED to the keys
// after it.
const std::vector<uint32_t> TENKEYLESS_VALUES =
{
    41, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,
    53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42, 73, 74, 75,
    43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49, 76, 77, 78,
    57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 50, 40,
    106, 100, 29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 110, 82,
    105, 108, 107, 44, 111, 122, 101, 109, 80, 81, 79,
};

// The key left of 1 is Escape on these boards.
const std::vector<uint32_t> SIXTY_PERCENT_VALUES =
{
    41, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42,
    43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49,
    57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 50, 40,
    106, 100, 29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 110,
    105, 108, 107, 44, 111, 122, 101, 109,
};

// An edit list written one key or one run of numbered keys at a time. Names
// made for a run live as long as the program: the edits point at them.
class Edits
{
public:
    // Keeps `name` as a pointer, so it must last as long as the table: a literal, or a string
    // stored the way Run does.
    Edits& Key(uint32_t opcode, uint8_t row, uint8_t col, const char* name, uint32_t value)
    {
        list.push_back({0, row, col, value, name, "", opcode});
        return *this;
    }

    // `count` keys "<prefix><first_number + i>" with values from first_value,
    // stepping down the rows (along_column) or along the row.
    Edits& Run(uint32_t opcode, uint8_t row, uint8_t col, bool along_column, const char* prefix,
               int first_number, uint32_t first_value, int count)
    {
        // A deque because push_back leaves its existing elements where they are; a vector would
        // move the strings as it grows and leave earlier c_str() pointers dangling. It is shared
        // by all runs and filled only while the table is built.
        static std::deque<std::string> names;
        for(int i = 0; i < count; i++)
        {
            // With row 1, column 0, along_column, prefix "Key: G", numbers from 1, values from 131
            // and a count of 6, this adds Key: G1 to Key: G6 with values 131 to 136 down rows 1 to
            // 6.
            names.push_back(prefix + std::to_string(first_number + i));
            uint8_t r = along_column ? static_cast<uint8_t>(row + i) : row;
            uint8_t c = along_column ? col : static_cast<uint8_t>(col + i);
            Key(opcode, r, c, names.back().c_str(), first_value + static_cast<uint32_t>(i));
        }
        return *this;
    }

    // Stop, Previous, Play/Pause and Next, left to right from (row, col).
    Edits& MediaControls(uint8_t row, uint8_t col)
    {
        // The values do not rise from left to right (123, 126, 124, 125), so Run cannot write
        // these keys.
        Key(INS, row, col, "Key: Media Stop", 123);
        Key(INS, row, static_cast<uint8_t>(col + 1), "Key: Media Previous", 126);
        Key(INS, row, static_cast<uint8_t>(col + 2), "Key: Media Play/Pause", 124);
        Key(INS, row, static_cast<uint8_t>(col + 3), "Key: Media Next", 125);
        return *this;
    }

    std::vector<keyboard_led> list;
};

CorsairV2KeyboardLayoutEntry Layout(uint32_t size, const std::vector<uint32_t>& values, const Edits& edits = {})
{
    return {size, layout_values{values, {}}, edits.list};
}

// Models with the same keys can share an entry, as three K60 boards share k60. The rows and
// columns that edits add have to fit the matrix zone in the model's table row.
struct Layouts
{
    // The new row on top makes 7 rows out of 6, and the G keys add a column to the 21, hence
    // keyboard_7x22. They start at row 1, below the new row.
    CorsairV2KeyboardLayoutEntry k57 = Layout(KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES,
        Edits()
            .Key(ROW, 0, 17, "Power/Wireless Indicator", 0)
            .Key(INS, 0, 18, "Lock/Macro Indicator", 1)
            .Run(INS, 1, 0, true, "Key: G", 1, 131, 6));

    CorsairV2KeyboardLayoutEntry k60     = Layout(KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES);
    CorsairV2KeyboardLayoutEntry k60_tkl = Layout(KEYBOARD_SIZE_TKL, TENKEYLESS_VALUES);

    // LEDs 0 and 1 both go by the name Space, so a key name does not identify a single LED.
    CorsairV2KeyboardLayoutEntry k65_mini = Layout(KEYBOARD_SIZE_SIXTY, SIXTY_PERCENT_VALUES,
        Edits()
            .Key(SWP, 0, 0, "Key: Escape", 41)
            .Key(SWP, 4, 4, "Key: Space", 0)
            .Key(SWP, 4, 8, "Key: Space", 1));

    CorsairV2KeyboardLayoutEntry k70_core = Layout(KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES);

    // The empty name takes Scroll Lock off the board.
    CorsairV2KeyboardLayoutEntry k70_core_tkl = Layout(KEYBOARD_SIZE_TKL, TENKEYLESS_VALUES,
        Edits()
            .Key(SWP, 0, 14, "Key: Media Mute", 70)
            .Key(SWP, 0, 15, "", 71)
            .Key(SWP, 0, 16, "Key: Media Volume +", 72));

    // Once Profile has opened the top row, everything below counts one further down: the media
    // keys at row 1 join the base list's first row, the two Space LEDs at row 6 its last.
    CorsairV2KeyboardLayoutEntry k70_pro = Layout(KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES,
        Edits()
            .Key(ROW, 0, 0, "Profile", 128)
            .Key(INS, 0, 1, "Light", 113)
            .Key(INS, 0, 2, "Lock", 114)
            .Key(INS, 0, 10, "Logo", 138)
            .Key(INS, 0, 18, "Key: Media Mute", 102)
            .MediaControls(1, 17)
            .Key(INS, 6, 5, "Key: Space", 140)
            .Key(INS, 6, 7, "Key: Space", 141));

    // The media keys are spelled out because the first of them has to open the row with ROW, while
    // MediaControls only inserts.
    CorsairV2KeyboardLayoutEntry k70_tkl = Layout(KEYBOARD_SIZE_TKL, TENKEYLESS_VALUES,
        Edits()
            .Key(ROW, 0, 1, "Key: Media Stop", 123)
            .Key(INS, 0, 2, "Key: Media Previous", 126)
            .Key(INS, 0, 3, "Key: Media Play/Pause", 124)
            .Key(INS, 0, 4, "Key: Media Next", 125)
            .Key(INS, 0, 7, "Logo L", 1)
            .Key(INS, 0, 8, "Logo R", 3)
            .Key(INS, 0, 11, "Profile", 128)
            .Key(INS, 0, 12, "Light", 113)
            .Key(INS, 0, 13, "Lock", 114)
            .Key(INS, 0, 14, "Key: Media Mute", 102));

    // The media keys go in at row 0 before any row is added, and the two ROW edits then push them
    // down to row 2. Top Bar 1 to 19 take values 137 to 155. The two added rows make the 8 of
    // keyboard_8x22.
    CorsairV2KeyboardLayoutEntry k95_xt = Layout(KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES,
        Edits()
            .Key(SWP, 5, 11, "Key: Right Windows", 112)
            .MediaControls(0, 17)
            .Key(ROW, 0, 4, "Profile", 128)
            .Key(INS, 0, 5, "Light", 113)
            .Key(INS, 0, 6, "Lock", 114)
            .Key(INS, 0, 18, "Key: Media Mute", 102)
            .Run(INS, 1, 0, true, "G", 1, 131, 6)
            .Key(ROW, 0, 0, "Top Bar 1", 137)
            .Run(INS, 0, 1, false, "Top Bar ", 2, 138, 18));

    // Underglow 1 to 22 forms a top row with values 138 to 159. The left edge, 23 to 33, takes 160
    // to 170 and the right edge, 34 to 44, takes 171 to 181, both down rows 0 to 10. The wheel row
    // goes on top last and gives the 12 rows of keyboard_12x24; added earlier, it would leave the
    // edges one row too high. Its values 182 to 189 end just before the logo's 190 to 192.
    CorsairV2KeyboardLayoutEntry k100 = Layout(KEYBOARD_SIZE_FULL, FULL_SIZE_VALUES,
        Edits()
            .MediaControls(0, 17)
            .Key(ROW, 0, 1, "Profile", 128)
            .Key(INS, 0, 2, "iCue", 137)
            .Key(INS, 0, 3, "Lock", 114)
            .Key(INS, 0, 10, "Logo L", 190)
            .Key(INS, 0, 11, "Logo M", 191)
            .Key(INS, 0, 12, "Logo R", 192)
            .Key(INS, 0, 18, "Key: Media Mute", 102)
            .Run(INS, 1, 0, true, "G", 1, 131, 6)
            .Key(ROW, 0, 0, "Underglow 1", 138)
            .Run(INS, 0, 1, false, "Underglow ", 2, 139, 21)
            .Run(INS, 0, 0, true, "Underglow ", 23, 160, 11)
            .Run(INS, 0, 23, true, "Underglow ", 34, 171, 11)
            .Key(ROW, 0, 0, "Wheel 1", 182)
            .Run(INS, 0, 1, false, "Wheel ", 2, 183, 7));
};

// The table keeps the addresses of these members, not copies, so one zone can serve several
// models.
struct Zones
{
    CorsairV2ZoneEntry keyboard_linear_1x6 {"Keyboard", ZONE_TYPE_LINEAR, 1, 6};
    CorsairV2ZoneEntry keyboard_7x22       {"Keyboard", ZONE_TYPE_MATRIX, 7, 22};
    CorsairV2ZoneEntry keyboard_6x21       {"Keyboard", ZONE_TYPE_MATRIX, 6, 21};
    CorsairV2ZoneEntry keyboard_6x14       {"Keyboard", ZONE_TYPE_MATRIX, 6, 14};
    CorsairV2ZoneEntry keyboard_6x17       {"Keyboard", ZONE_TYPE_MATRIX, 6, 17};
    CorsairV2ZoneEntry keyboard_7x21       {"Keyboard", ZONE_TYPE_MATRIX, 7, 21};
    CorsairV2ZoneEntry keyboard_7x17       {"Keyboard", ZONE_TYPE_MATRIX, 7, 17};
    CorsairV2ZoneEntry keyboard_8x22       {"Keyboard", ZONE_TYPE_MATRIX, 8, 22};
    CorsairV2ZoneEntry keyboard_12x24      {"Keyboard", ZONE_TYPE_MATRIX, 12, 24};

    CorsairV2ZoneEntry scroll_wheel  {"Scroll Wheel", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry side_buttons_4{"Side Buttons", ZONE_TYPE_LINEAR, 1, 4};
    CorsairV2ZoneEntry side_buttons  {"Side Buttons", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry rear_left     {"Rear Left", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry rear_right    {"Rear Right", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry logo          {"Logo", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry dpi_indicator {"DPI & Indicator Zone", ZONE_TYPE_LINEAR, 1, 4};
    CorsairV2ZoneEntry indicator     {"Indicator", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry buttons       {"Buttons", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry side_zone     {"Side Zone", ZONE_TYPE_LINEAR, 1, 3};
    CorsairV2ZoneEntry dpi           {"DPI", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry middle_button {"Middle Button", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry bottom        {"Bottom", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry front_right   {"Front Right", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry front_left    {"Front Left", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry left          {"Left", ZONE_TYPE_SINGLE, 1, 1};
    CorsairV2ZoneEntry right         {"Right", ZONE_TYPE_SINGLE, 1, 1};
};

using ZoneList = std::array<const CorsairV2ZoneEntry*, CORSAIR_V2_MAX_ZONES>;

// Stores the address of `zone`, so it must be a member of the table's Zones and not a temporary.
// The list's other five slots become null, and the first of them ends it.
CorsairV2DeviceTableEntry Keyboard(uint16_t pid, uint8_t rows, uint8_t cols, const CorsairV2ZoneEntry& zone,
                                   const CorsairV2KeyboardLayoutEntry* layout, uint16_t packet_length = SHORT_REPORT,
                                   uint8_t address = ADDRESS_DEFAULT)
{
    return {pid, DEVICE_TYPE_KEYBOARD, rows, cols, ZoneList{&zone}, layout, address, packet_length};
}

// For mice and mousemats. `cols` is the LED total over the zones: 12 for dark_core, from 1 + 4 + 1
// + 1 + 1 + 4.
CorsairV2DeviceTableEntry Pointer(uint16_t pid, uint32_t type, uint8_t cols, ZoneList zones)
{
    return {pid, type, 1, cols, zones, nullptr, ADDRESS_DEFAULT, SHORT_REPORT};
}

// The zone lists are copied into the entries, so they have to be declared before `entries`. A copy
// of a Table would still point at the original's layouts and zones.
struct Table
{
    Layouts l;
    Zones   z;

    // Fills all six slots and so has no null at the end; a loop over zones has to stop at
    // CORSAIR_V2_MAX_ZONES as well.
    ZoneList dark_core{&z.scroll_wheel, &z.side_buttons_4, &z.rear_left, &z.logo, &z.rear_right, &z.dpi_indicator};
    ZoneList harpoon{&z.indicator, &z.logo};
    ZoneList ironclaw{&z.logo, &z.scroll_wheel, &z.buttons, &z.side_zone};
    ZoneList katar{&z.scroll_wheel, &z.dpi};
    ZoneList m55{&z.middle_button, &z.logo};
    ZoneList m65_wired{&z.logo, &z.scroll_wheel, &z.indicator};
    ZoneList m65_wireless{&z.logo, &z.dpi};
    ZoneList m75{&z.logo, &z.scroll_wheel};
    ZoneList m75_wireless{&z.logo, &z.bottom};
    ZoneList scimitar{&z.logo, &z.scroll_wheel, &z.front_right, &z.side_buttons, &z.front_left};
    ZoneList mm700{&z.left, &z.right, &z.logo};

    // Product ids have to be unique, as FindDevice stops at the first match. Fewer rows than
    // CORSAIR_V2_DEVICE_COUNT would still compile and leave entries with id 0, the value a
    // receiver that never answers yields, so the count must change with the rows.
    std::array<CorsairV2DeviceTableEntry, CORSAIR_V2_DEVICE_COUNT> entries
    {{
        Keyboard(0x1BA4, 1, 6, z.keyboard_linear_1x6, nullptr),          // K55 RGB PRO
        Keyboard(0x1B6E, 7, 22, z.keyboard_7x22, &l.k57),                 // K57 RGB (wired)
        Keyboard(0x1BA0, 6, 21, z.keyboard_6x21, &l.k60),                 // K60 RGB PRO
        Keyboard(0x1B8D, 6, 21, z.keyboard_6x21, &l.k60),                 // K60 RGB PRO SE
        Keyboard(0x1BAD, 6, 21, z.keyboard_6x21, &l.k60),                 // K60 RGB PRO Low Profile
        Keyboard(0x1BC7, 6, 21, z.keyboard_6x21, &l.k60_tkl),             // K60 RGB PRO TKL Black
        Keyboard(0x1BED, 6, 21, z.keyboard_6x21, &l.k60_tkl),             // K60 RGB PRO TKL White
        Keyboard(0x1BAF, 6, 14, z.keyboard_6x14, &l.k65_mini, LONG_REPORT, ADDRESS_K65_MINI), // K65 Mini
        Keyboard(0x1BFD, 6, 21, z.keyboard_6x21, &l.k70_core),            // K70 Core RGB
        Keyboard(0x2B01, 6, 17, z.keyboard_6x17, &l.k70_core_tkl),        // K70 Core RGB TKL
        Keyboard(0x1BC4, 7, 21, z.keyboard_7x21, &l.k70_pro),             // K70 RGB PRO
        Keyboard(0x1BB3, 7, 21, z.keyboard_7x21, &l.k70_pro, LONG_REPORT), // K70 RGB PRO V2
        Keyboard(0x1B73, 7, 17, z.keyboard_7x17, &l.k70_tkl),             // K70 RGB TKL
        Keyboard(0x1BB9, 7, 17, z.keyboard_7x17, &l.k70_tkl),             // K70 RGB TKL Champion Series
        Keyboard(0x1B89, 8, 22, z.keyboard_8x22, &l.k95_xt),              // K95 RGB PLATINUM XT
        Keyboard(0x1B7D, 12, 24, z.keyboard_12x24, &l.k100),              // K100 MX Red
        Keyboard(0x1B7C, 12, 24, z.keyboard_12x24, &l.k100),              // K100 RGB Optical
        Keyboard(0x1BC5, 12, 24, z.keyboard_12x24, &l.k100),              // K100 RGB Optical
        Pointer(0x1B4B, DEVICE_TYPE_MOUSE, 12, dark_core),                // Dark Core RGB SE
        Pointer(0x1B7E, DEVICE_TYPE_MOUSE, 12, dark_core),                // Dark Core RGB Pro SE
        Pointer(0x1B5E, DEVICE_TYPE_MOUSE, 2, harpoon),                   // Harpoon Wireless
        Pointer(0x1B4C, DEVICE_TYPE_MOUSE, 6, ironclaw),                  // Ironclaw Wireless
        Pointer(0x2B32, DEVICE_TYPE_MOUSE, 6, ironclaw),                  // Ironclaw Wireless SE
        Pointer(0x1B93, DEVICE_TYPE_MOUSE, 2, katar),                     // Katar Pro
        Pointer(0x1BBA, DEVICE_TYPE_MOUSE, 2, katar),                     // Katar Pro V2
        Pointer(0x1BAC, DEVICE_TYPE_MOUSE, 2, katar),                     // Katar Pro XT
        Pointer(0x1B70, DEVICE_TYPE_MOUSE, 2, m55),                       // M55 RGB PRO
        Pointer(0x1B9E, DEVICE_TYPE_MOUSE, 3, m65_wired),                 // M65 RGB Ultra (wired)
        Pointer(0x1BB5, DEVICE_TYPE_MOUSE, 2, m65_wireless),              // M65 RGB Ultra Wireless
        Pointer(0x1BF0, DEVICE_TYPE_MOUSE, 2, m75),                       // M75 Gaming Mouse
        Pointer(0x1BF1, DEVICE_TYPE_MOUSE, 2, m75_wireless),              // M75 Wireless
        Pointer(0x1BE3, DEVICE_TYPE_MOUSE, 5, scimitar),                  // Scimitar Elite RGB
        Pointer(0x1B9B, DEVICE_TYPE_MOUSEMAT, 3, mm700),                  // MM700
        Pointer(0x1BC9, DEVICE_TYPE_MOUSEMAT, 3, mm700),                  // MM700 3XL
    }};
};
}

// Must not be called while static objects are still being initialised, since the layouts copy the
// key code lists above, which are such objects themselves.
const std::array<CorsairV2DeviceTableEntry, CORSAIR_V2_DEVICE_COUNT>& CorsairV2DeviceTable()
{
    // Built on the first call; other threads that arrive meanwhile wait until it is complete.
    static const Table table;
    return table.entries;
}
