/*
 * Presents the split keyboard as a key matrix, an underglow matrix and a single Neuron LED, 69 +
 * 62 + 1 = 132 LEDs in all. The constructor builds the zones from the tables, which give the keys
 * and the underglow their places in a grid. An update of any scope sends all the colours as one
 * command line.
 */
#include "RGBController_DygmaRaise.h"

#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
constexpr uint32_t NA = 0xFFFFFFFF;

const char* const KEY_NAMES[] = {
    "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: Tab", "Key: Q", "Key: W",
    "Key: E", "Key: R", "Key: T", "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G",
    "Key: Left Shift", "Key: \\ (ISO)", "Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: Left Control",
    "Key: Left Windows", "Key: Left Alt", "Key: T1", "Key: T2", "Key: T3", "Key: T4", "Key: Backspace", "Key: =",
    "Key: -", "Key: 0", "Key: 9", "Key: 8", "Key: 7", "Key: Enter", "Key: ]", "Key: [", "Key: P", "Key: O", "Key: I",
    "Key: U", "Key: Y", "Key: #", "Key: '", "Key: ;", "Key: L", "Key: K", "Key: J", "Key: H", "Key: Right Shift",
    "Key: /", "Key: .", "Key: ,", "Key: M", "Key: N", "Key: Right Control", "Key: Right Windows", "Key: Right Fn",
    "Key: Right Alt", "Key: T6", "Key: T5", "Key: T8", "Key: T7",
};

constexpr uint32_t KEYS_ROWS = 6;
constexpr uint32_t KEYS_COLS = 14;
// Each number is an index into KEY_NAMES. The left half counts left to right, but the right half
// counts from the outer edge inwards: in the top row 7 is 39 and Backspace, the outermost, is 33.
// Names and map must change together.
const uint32_t     KEYS_MAP[KEYS_ROWS * KEYS_COLS] = {
    0,  1,  2,  3,  4,  5,  6,  39, 38, 37, 36, 35, 34, 33,
    7,  8,  9,  10, 11, 12, 47, 46, 45, 44, 43, 42, 41, 40,
    13, 14, 15, 16, 17, 18, 54, 53, 52, 51, 50, 49, 48, NA,
    19, 20, 21, 22, 23, 24, 25, 60, 59, 58, 57, 56, 55, NA,
    26, 27, 28, NA, 29, 30, NA, 66, 65, NA, 64, 63, 62, 61,
    NA, NA, NA, NA, 31, 32, NA, 68, 67, NA, NA, NA, NA, NA,
};

constexpr uint32_t UNDERGLOW_LEDS = 62;
constexpr uint32_t GLOW_ROWS      = 11;
constexpr uint32_t GLOW_COLS      = 14;

// The underglow runs along the edge of each half: the left half 0-29, the right 30-61.
std::vector<uint32_t> UnderglowMap()
{
    // Cells start as NA, which leaves the inside of each half and the gap in column 6 empty. The
    // left half numbers clockwise from row 2 of column 0, up and around to row 3; the right half
    // mirrors it from column 13.
    std::vector<uint32_t> map(GLOW_ROWS * GLOW_COLS, NA);
    auto at = [&](uint32_t row, uint32_t col) -> uint32_t& { return map[row * GLOW_COLS + col]; };
    for(uint32_t c = 0; c < 6; c++)
    {
        at(0, c)  = 2 + c;          // 2..7
        at(10, c) = 22 - c;         // 22..17
        at(0, 7 + c)  = 38 - c;     // 38..33
        at(10, 7 + c) = 48 + c;     // 48..53
    }
    at(0, 13)  = 32;
    at(10, 13) = 54;
    for(uint32_t r = 1; r <= 9; r++)
    {
        // The count starts at row 2, so this edge holds both ends of the ring: row 3 gives 30 - 1
        // = 29, right below row 2's 0.
        at(r, 0)  = r <= 2 ? 2 - r : 30 - (r - 2);    // 1, 0, 29..23
        at(r, 5)  = 7 + r;                            // 8..16
        at(r, 7)  = 38 + r;                           // 39..47
        at(r, 13) = r <= 2 ? 32 - r : 64 - r;         // 31, 30, 61..55
    }
    return map;
}
}

RGBController_DygmaRaise::RGBController_DygmaRaise(DygmaRaiseController* controller_ptr) : controller(controller_ptr)
{
    name        = "Raise";
    vendor      = "Dygma";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Dygma Raise Split Mech KB";
    location    = controller->GetDeviceLocation();

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_DygmaRaise::~RGBController_DygmaRaise()
{
    // Shutdown comes first: an update arriving after the reset would use a null controller.
    Shutdown();
    controller.reset();
}

void RGBController_DygmaRaise::SetupZones()
{
    std::vector<led> keys;
    for(const char* key : KEY_NAMES)
    {
        keys.push_back({key, 0});
    }
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_MATRIX, keys},
                            {"Underglow", ZONE_TYPE_MATRIX, std::vector<led>(UNDERGLOW_LEDS, led{"Underglow", 0})},
                            {"Neuron", ZONE_TYPE_SINGLE, {{"Neuron", 0}}}});
    // These indexes follow the order of the zone list above; the Neuron zone is a single LED and
    // gets no map.
    zones[0].matrix_map.Set(KEYS_ROWS, KEYS_COLS, KEYS_MAP);
    const std::vector<uint32_t> glow = UnderglowMap();
    zones[1].matrix_map.Set(GLOW_ROWS, GLOW_COLS, glow.data());
}

void RGBController_DygmaRaise::DeviceUpdateLEDs()
{
    const std::vector<rgb_color> frame = colors;
    controller->SendColors(frame.data(), frame.size());
}

void RGBController_DygmaRaise::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_DygmaRaise::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}
