/*
 * Answers, per keyboard model, which LEDs exist, which plane byte each one uses and where it sits
 * in the matrix, and picks the LED names for mice. An LED's index is its place in the list: the
 * shared keys come first, then the model's tail, and the matrix maps refer to those indices. List
 * order, tails and maps therefore have to change together. Models without an entry of their own
 * fall back to the shared keys and map.
 */
#include "CorsairPeripheralTables.h"

#include <algorithm>
#include <iterator>

namespace
{
// LEDs 0 to 112 of every full-frame keyboard, at the same plane bytes in all.
constexpr CorsairPeripheralKey COMMON_KEYS[] = {
    {"Key: Escape", 0},           {"Key: `", 1},                  {"Key: Tab", 2},
    {"Key: Caps Lock", 3},        {"Key: Left Shift", 4},         {"Key: Left Control", 5},
    {"Key: F12", 6},              {"Key: =", 7},                  {"Key: Windows Lock", 8},
    {"Key: Number Pad 7", 9},     {"Key: F1", 12},                {"Key: 1", 13},
    {"Key: Q", 14},               {"Key: A", 15},                 {"Key: Left Windows", 17},
    {"Key: Print Screen", 18},    {"Key: Media Mute", 20},        {"Key: Number Pad 8", 21},
    {"Key: F2", 24},              {"Key: 2", 25},                 {"Key: W", 26},
    {"Key: S", 27},               {"Key: Z", 28},                 {"Key: Left Alt", 29},
    {"Key: Scroll Lock", 30},     {"Key: Backspace", 31},         {"Key: Media Stop", 32},
    {"Key: Number Pad 9", 33},    {"Key: F3", 36},                {"Key: 3", 37},
    {"Key: E", 38},               {"Key: D", 39},                 {"Key: X", 40},
    {"Key: Pause/Break", 42},     {"Key: Delete", 43},            {"Key: Media Previous", 44},
    {"Key: F4", 48},              {"Key: 4", 49},                 {"Key: R", 50},
    {"Key: F", 51},               {"Key: C", 52},                 {"Key: Space", 53},
    {"Key: Insert", 54},          {"Key: End", 55},               {"Key: Media Play/Pause", 56},
    {"Key: Number Pad 4", 57},    {"Key: F5", 60},                {"Key: 5", 61},
    {"Key: T", 62},               {"Key: G", 63},                 {"Key: V", 64},
    {"Key: Home", 66},            {"Key: Page Down", 67},         {"Key: Media Next", 68},
    {"Key: Number Pad 5", 69},    {"Key: F6", 72},                {"Key: 6", 73},
    {"Key: Y", 74},               {"Key: H", 75},                 {"Key: B", 76},
    {"Key: Page Up", 78},         {"Key: Right Shift", 79},       {"Key: Num Lock", 80},
    {"Key: Number Pad 6", 81},    {"Key: F7", 84},                {"Key: 7", 85},
    {"Key: U", 86},               {"Key: J", 87},                 {"Key: N", 88},
    {"Key: Right Alt", 89},       {"Key: ]", 90},                 {"Key: Right Control", 91},
    {"Key: Number Pad /", 92},    {"Key: Number Pad 1", 93},      {"Key: F8", 96},
    {"Key: 8", 97},               {"Key: I", 98},                 {"Key: K", 99},
    {"Key: M", 100},              {"Key: Right Windows", 101},    {"Key: \\ (ANSI)", 102},
    {"Key: Up Arrow", 103},       {"Key: Number Pad *", 104},     {"Key: Number Pad 2", 105},
    {"Key: F9", 108},             {"Key: 9", 109},                {"Key: O", 110},
    {"Key: L", 111},              {"Key: ,", 112},                {"Key: Menu", 113},
    {"Key: Left Arrow", 115},     {"Key: Number Pad -", 116},     {"Key: Number Pad 3", 117},
    {"Key: F10", 120},            {"Key: 0", 121},                {"Key: P", 122},
    {"Key: ;", 123},              {"Key: .", 124},                {"Key: Enter", 126},
    {"Key: Down Arrow", 127},     {"Key: Number Pad +", 128},     {"Key: Number Pad 0", 129},
    {"Key: F11", 132},            {"Key: -", 133},                {"Key: [", 134},
    {"Key: '", 135},              {"Key: /", 136},                {"Key: Brightness", 137},
    {"Key: Right Arrow", 139},    {"Key: Number Pad Enter", 140}, {"Key: Number Pad .", 141},
    {"Key: / (ISO)", 16},         {"Key: \\ (ISO)", 114},
};

// K70 LUX RGB and the K70 RGB MK.2 family.
constexpr CorsairPeripheralKey LUX_TAIL[] = {
    {"Key: Logo Left", 47}, {"Key: Logo Right", 59}, {"Key: Profile", 125},
};

// Follows the 113 shared keys, so Macro G1 is LED 113, Preset 119 and Light Bar 1 is 120. The
// bar's bytes do not rise with its numbers (Light Bar 5 is byte 160, Light Bar 6 byte 147), so
// they cannot be computed by counting. The light bar has to stay at the end, because the zone
// split cuts the list there.
constexpr CorsairPeripheralKey PLATINUM_TAIL[] = {
    {"Key: Macro G1", 10},  {"Key: Macro G2", 22},  {"Key: Macro G3", 34},  {"Key: Macro G4", 46},
    {"Key: Macro G5", 58},  {"Key: Macro G6", 70},  {"Key: Preset", 125},
    {"Light Bar 1", 144},   {"Light Bar 2", 145},   {"Light Bar 3", 146},   {"Light Bar 4", 158},
    {"Light Bar 5", 160},   {"Light Bar 6", 147},   {"Light Bar 7", 148},   {"Light Bar 8", 149},
    {"Light Bar 9", 150},   {"Light Bar 10", 151},  {"Light Bar 11", 152},  {"Light Bar 12", 153},
    {"Light Bar 13", 154},  {"Light Bar 14", 155},  {"Light Bar 15", 159},  {"Light Bar 16", 162},
    {"Light Bar 17", 161},  {"Light Bar 18", 156},  {"Light Bar 19", 157},
};
// Must equal the number of Light Bar entries that end PLATINUM_TAIL; another count would move the
// boundary between the two zones.
constexpr std::size_t PLATINUM_LIGHT_BAR = 19;

// LEDs 113 to 130 are the macro keys, 131 to 134 are MR and M1 to M3. A byte can mean something
// else on another model: 59 is Macro G11 here but Logo Right in LUX_TAIL, so the tail must fit the
// model.
constexpr CorsairPeripheralKey K95_TAIL[] = {
    {"Key: Macro G1", 10},   {"Key: Macro G2", 22},   {"Key: Macro G3", 34},   {"Key: Macro G4", 46},
    {"Key: Macro G5", 58},   {"Key: Macro G6", 70},   {"Key: Macro G7", 82},   {"Key: Macro G8", 94},
    {"Key: Macro G9", 106},  {"Key: Macro G10", 118}, {"Key: Macro G11", 59},  {"Key: Macro G12", 71},
    {"Key: Macro G13", 83},  {"Key: Macro G14", 95},  {"Key: Macro G15", 107}, {"Key: Macro G16", 119},
    {"Key: Macro G17", 131}, {"Key: Macro G18", 143}, {"Key: MR", 11},         {"Key: M1", 23},
    {"Key: M2", 35},         {"Key: M3", 47},
};

// Appending the tail keeps the shared keys at indices 0 to 112, which the maps of all models rely
// on.
template <std::size_t N>
std::vector<CorsairPeripheralKey> CommonPlus(const CorsairPeripheralKey (&tail)[N])
{
    std::vector<CorsairPeripheralKey> keys(std::begin(COMMON_KEYS), std::end(COMMON_KEYS));
    keys.insert(keys.end(), std::begin(tail), std::end(tail));
    return keys;
}

constexpr uint32_t NA = 0xFFFFFFFF;

constexpr std::size_t MAP_A_ROWS = 6;
constexpr std::size_t MAP_A_COLS = 23;

// The six key rows every full-frame keyboard shares.
constexpr uint32_t MAP_A[MAP_A_ROWS][MAP_A_COLS] = {
    {0, NA, 10, 18, 28, 36, NA, 46, 55, 64, 74, NA, 84, 93, 102, 6, 15, 24, 33, 26, 35, 44, 53},
    {1, 11, 19, 29, 37, 47, 56, 65, 75, 85, 94, NA, 103, 7, 25, NA, 42, 51, 60, 62, 72, 82, 91},
    {2, NA, 12, 20, 30, 38, NA, 48, 57, 66, 76, 86, 95, 104, 70, 80, 34, 43, 52, 9, 17, 27, 100},
    {3, NA, 13, 21, 31, 39, NA, 49, 58, 67, 77, 87, 96, 105, 98, 112, NA, NA, NA, 45, 54, 63, NA},
    {4, 111, 22, 32, 40, 50, NA, 59, NA, 68, 78, 88, 97, 106, 61, NA, NA, 81, NA, 73, 83, 92, 109},
    {5, 14, 23, NA, NA, NA, NA, 41, NA, NA, NA, NA, 69, 79, 89, 71, 90, 99, 108, 101, NA, 110, NA},
};

// K70 LUX RGB: its own layout, with the logo and brightness row on top.
constexpr uint32_t MAP_B[7][23] = {
    {NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, 107, 8, NA, NA, 16, NA, NA},
    {0, NA, 10, 18, 28, 36, NA, 46, 55, 64, 74, NA, 84, 93, 102, 6, 15, 24, 33, 26, 35, 44, 53},
    {1, 11, 19, 29, 37, 47, NA, 56, 65, 75, 85, 94, 103, 7, 25, NA, 42, 51, 60, 62, 72, 82, 91},
    {2, NA, 12, 20, 30, 38, 48, 57, 66, 76, 86, NA, 95, 104, 70, 80, 34, 43, 52, 9, 17, 27, 100},
    {3, NA, 13, 21, 31, 39, 49, 58, 67, 77, 87, NA, 96, 105, 98, 112, NA, NA, NA, 45, 54, 63, NA},
    {4, 111, NA, 22, 32, 40, 50, 59, 68, 78, 88, 97, NA, 106, 61, NA, NA, 81, NA, 73, 83, 92, 109},
    {5, NA, 14, 23, NA, NA, NA, 41, NA, NA, NA, 69, NA, 79, 89, 71, 90, 99, 108, 101, NA, 110, NA},
};

// The first row of maps C, D and E; map A's rows follow, each after `lead`
// cells taken in turn from `lead_cells`.
struct StackedMap
{
    // Its length becomes the width of the whole map, so it must equal lead + 23: 23 cells for map
    // C, 24 for D, 26 for E. With another length the rows below would slip out of their columns.
    std::vector<uint32_t> top;
    std::size_t           lead;
    // Needs 6 * lead entries, as Stacked indexes it without a bounds check.
    std::vector<uint32_t> lead_cells;
};

const StackedMap MAP_C = {
    {NA, NA, NA, 115, 107, 8, NA, NA, NA, NA, NA, 113, 114, NA, NA, NA, NA, NA, NA, 16, NA, NA, NA}, 0, {}};
// Each row starts with one macro key, G1 to G6 (LEDs 113 to 118), and Preset, LED 119, sits in the
// top row. The light bar, from LED 120 on, is left out because it belongs to another zone.
const StackedMap MAP_D = {
    {NA, NA, NA, 119, 107, 8, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, 16, NA, NA, NA},
    1,
    {113, 114, 115, 116, 117, 118}};
// Three macro keys lead each row: G1 to G3 beside the first row of map A, G4 to G6 beside the
// second. LEDs 131 to 134 in the top row are MR and M1 to M3.
const StackedMap MAP_E = {
    {NA, NA, NA, 131, 132, 133, 134, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, 107, 8, NA, NA, 16, NA, NA},
    3,
    {113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130}};

matrix_map Stacked(const StackedMap& m)
{
    std::vector<uint32_t> cells = m.top;
    for(std::size_t row = 0; row < MAP_A_ROWS; row++)
    {
        for(std::size_t i = 0; i < m.lead; i++)
        {
            // Row-major index into the lead block: for map E, row 2 and i 1 give 2 * 3 + 1 = 7,
            // which is LED 120, Macro G8.
            cells.push_back(m.lead_cells[row * m.lead + i]);
        }
        cells.insert(cells.end(), std::begin(MAP_A[row]), std::end(MAP_A[row]));
    }
    matrix_map map;
    map.Set(MAP_A_ROWS + 1, static_cast<uint32_t>(m.top.size()), cells.data());
    return map;
}

// Both dimensions come from the array's type, so the map's size cannot drift from the table. The
// rows lie one after another in memory, which lets the first cell's address stand for the whole
// table.
template <std::size_t R, std::size_t C>
matrix_map Plain(const uint32_t (&cells)[R][C])
{
    matrix_map map;
    map.Set(R, C, &cells[0][0]);
    return map;
}

const std::vector<std::string> IRONCLAW_NAMES = {"", "", "Logo", "DPI", "Scroll Wheel"};
const std::vector<std::string> SABRE_NAMES    = {"", "Underglow", "Logo", "DPI", "Scroll Wheel"};
const std::vector<std::string> HARPOON_NAMES  = {"", "", "", "Logo"};

struct MouseNames
{
    const char*                     device_name;
    const std::vector<std::string>* names;
};

// Compared as whole strings, so "Corsair Sabre RGB Optical" does not pick up the names of "Corsair
// Sabre RGB".
const MouseNames MOUSE_NAMES[] = {
    {"Corsair Ironclaw RGB", &IRONCLAW_NAMES},
    {"Corsair M65 RGB Elite", &IRONCLAW_NAMES},
    {"Corsair Sabre RGB", &SABRE_NAMES},
    {"Corsair Harpoon RGB PRO", &HARPOON_NAMES},
};

constexpr std::size_t MOUSE_LEDS = 15;
}

// The joined lists are built once, on the first call, and last until the program exits, so the
// returned spans stay valid. Models without a case, such as the K68, get the 113 shared keys.
std::span<const CorsairPeripheralKey> CorsairPeripheralKeyboardLEDs(int keyboard_model)
{
    static const std::vector<CorsairPeripheralKey> lux      = CommonPlus(LUX_TAIL);
    static const std::vector<CorsairPeripheralKey> platinum = CommonPlus(PLATINUM_TAIL);
    static const std::vector<CorsairPeripheralKey> k95      = CommonPlus(K95_TAIL);
    switch(keyboard_model)
    {
        case CORSAIR_MODEL_K95_PLATINUM:  return platinum;
        case CORSAIR_MODEL_K95:  return k95;
        case CORSAIR_MODEL_K55:  return {};
        case CORSAIR_MODEL_K70_MK2:
        case CORSAIR_MODEL_K70_LUX:  return lux;
        default: return COMMON_KEYS;
    }
}

// For the K95 Platinum, 113 shared keys and 26 tail entries make 139, less 19 gives 120. For the
// K55 the list is empty and the result is 0.
std::size_t CorsairPeripheralKeyZoneSize(int keyboard_model)
{
    const std::size_t all = CorsairPeripheralKeyboardLEDs(keyboard_model).size();
    return keyboard_model == CORSAIR_MODEL_K95_PLATINUM ? all - PLATINUM_LIGHT_BAR : all;
}

// Has to pick the map that fits the list CorsairPeripheralKeyboardLEDs returns for the same model:
// map D refers to LED 119, which the shared list alone does not have. The MK.2 and the LUX share a
// list but not a map.
matrix_map CorsairPeripheralKeyboardMap(int keyboard_model)
{
    switch(keyboard_model)
    {
        case CORSAIR_MODEL_K95_PLATINUM:  return Stacked(MAP_D);
        case CORSAIR_MODEL_K95:  return Stacked(MAP_E);
        case CORSAIR_MODEL_K55:  return {};
        case CORSAIR_MODEL_K70_MK2:  return Stacked(MAP_C);
        case CORSAIR_MODEL_K70_LUX:  return Plain(MAP_B);
        default: return Plain(MAP_A);
    }
}

std::vector<std::string> CorsairPeripheralMouseLEDNames(const std::string& device_name)
{
    for(const MouseNames& m : MOUSE_NAMES)
    {
        if(device_name == m.device_name)
        {
            std::vector<std::string> names = *m.names;
            // Pads the shorter table with empty strings, so a listed mouse has as many LEDs as an
            // unlisted one.
            names.resize(MOUSE_LEDS);
            return names;
        }
    }
    std::vector<std::string> names;
    for(std::size_t i = 1; i <= MOUSE_LEDS; i++)
    {
        names.push_back("Mouse LED " + std::to_string(i));
    }
    return names;
}
