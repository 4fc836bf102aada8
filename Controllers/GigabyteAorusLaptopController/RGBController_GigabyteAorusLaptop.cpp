#include "RGBController_GigabyteAorusLaptop.h"

#include "RGBControllerHelpers.h"

#include <iterator>

namespace
{
constexpr int32_t  VALUE_DIRECT = 0;
constexpr int32_t  VALUE_CUSTOM = 51;
constexpr uint32_t KEY_COUNT    = 101;
constexpr uint32_t ROWS         = 6;
constexpr uint32_t COLUMNS      = 19;
constexpr uint32_t _            = 0xFFFFFFFF;

// LED index (within the key zone) of each cell.
constexpr uint32_t KEY_MATRIX[ROWS * COLUMNS] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, _,  32, 33, 34, 35, 36,
    37, _,  38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
    55, _,  56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, _,  67, 68, 69, 70, _,
    71, _,  72, 73, 74, 75, 76, 77, 78, 79, 80, 81, _,  82, 83, 84, 85, 86, 87,
    88, 89, 90, 91, _,  _,  _,  92, _,  _,  93, 94, 95, 96, 97, 98, 99, 100, _,
};

struct Key
{
    const char* name;
    uint32_t    code;    // slot in the upload's key buffer
};

const Key KEYS[KEY_COUNT] = {
    {"Key: Escape", 11},        {"Key: F1", 17},          {"Key: F2", 23},           {"Key: F3", 29},
    {"Key: F4", 35},            {"Key: F5", 41},          {"Key: F6", 47},           {"Key: F7", 53},
    {"Key: F8", 59},            {"Key: F9", 65},          {"Key: F10", 71},          {"Key: F11", 77},
    {"Key: F12", 83},           {"Key: Pause/Break", 89}, {"Key: Delete", 95},       {"Key: Home", 101},
    {"Key: Page Up", 107},      {"Key: Page Down", 113},  {"Key: End", 119},         {"Key: `", 10},
    {"Key: 1", 16},             {"Key: 2", 22},           {"Key: 3", 28},            {"Key: 4", 34},
    {"Key: 5", 40},             {"Key: 6", 46},           {"Key: 7", 52},            {"Key: 8", 58},
    {"Key: 9", 64},             {"Key: 0", 70},           {"Key: -", 76},            {"Key: =", 82},
    {"Key: Backspace", 94},     {"Key: Num Lock", 100},   {"Key: Number Pad /", 106}, {"Key: Number Pad *", 112},
    {"Key: Number Pad -", 118}, {"Key: Tab", 9},          {"Key: Q", 15},            {"Key: W", 21},
    {"Key: E", 27},             {"Key: R", 33},           {"Key: T", 39},            {"Key: Y", 45},
    {"Key: U", 51},             {"Key: I", 57},           {"Key: O", 63},            {"Key: P", 69},
    {"Key: [", 75},             {"Key: ]", 81},           {"Key: \\", 87},           {"Key: Number Pad 7", 99},
    {"Key: Number Pad 8", 105}, {"Key: Number Pad 9", 111}, {"Key: Number Pad +", 116}, {"Key: Caps Lock", 8},
    {"Key: A", 14},             {"Key: S", 20},           {"Key: D", 26},            {"Key: F", 32},
    {"Key: G", 38},             {"Key: H", 44},           {"Key: J", 50},            {"Key: K", 56},
    {"Key: L", 62},             {"Key: ;", 68},           {"Key: '", 74},            {"Key: Enter (ISO)", 92},
    {"Key: Number Pad 4", 98},  {"Key: Number Pad 5", 104}, {"Key: Number Pad 6", 110}, {"Key: Left Shift", 7},
    {"Key: Z", 19},             {"Key: X", 25},           {"Key: C", 31},            {"Key: V", 37},
    {"Key: B", 43},             {"Key: N", 49},           {"Key: M", 55},            {"Key: ,", 61},
    {"Key: .", 67},             {"Key: /", 73},           {"Key: Right Shift", 85},  {"Key: Up Arrow", 91},
    {"Key: Number Pad 1", 97},  {"Key: Number Pad 2", 103}, {"Key: Number Pad 3", 109}, {"Key: Number Pad Enter", 114},
    {"Key: Left Control", 6},   {"Key: Left Fn", 12},     {"Key: Left Windows", 18}, {"Key: Left Alt", 24},
    {"Key: Space", 42},         {"Key: Right Alt", 60},   {"Key: Menu", 66},         {"Key: Right Control", 72},
    {"Key: Left Arrow", 84},    {"Key: Down Arrow", 90},  {"Key: Right Arrow", 96},  {"Key: Number Pad 0", 102},
    {"Key: Number Pad .", 108},
};

const std::vector<uint32_t> KEY_CODES = [] {
    std::vector<uint32_t> out;
    for(const Key& k : KEYS)
    {
        out.push_back(k.code);
    }
    return out;
}();

enum KindMask : unsigned
{
    KEYBOARD  = 1u << GIGABYTE_AORUS_LAPTOP_KEYBOARD_TYPE,
    BACKLIGHT = 1u << GIGABYTE_AORUS_LAPTOP_BACKLIGHT_TYPE,
    BOTH      = KEYBOARD | BACKLIGHT,
};

struct LaptopMode
{
    ModeSpec spec;
    unsigned kinds;
};

constexpr uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC;

const LaptopMode MODES[] = {
    {{"Direct", VALUE_DIRECT, 0x30, MODE_COLORS_PER_LED}, KEYBOARD},
    {{"Static", 1, 0x250, SPECIFIC}, BOTH},
    {{"Breathing", 2, 0x251, SPECIFIC}, BOTH},
    {{"Rainbow Wave", 3, 0x257, SPECIFIC, MODE_DIRECTION_LEFT}, BOTH},
    {{"Spectrum Cycle", 8, 0x251, SPECIFIC}, BOTH},
    {{"Droplet", 10, 0x251, SPECIFIC}, BOTH},
    {{"Spiral", 13, 0x253, SPECIFIC, MODE_DIRECTION_LEFT}, BOTH},
    {{"Curtain", 64, 0x250, SPECIFIC}, BACKLIGHT},
    {{"Comet", 65, 0x250, SPECIFIC}, BACKLIGHT},
    {{"Chase", 67, 0x250, SPECIFIC}, BACKLIGHT},
    {{"Reactive", 4, 0x250, SPECIFIC}, KEYBOARD},
    {{"Marquee", 5, 0x251, SPECIFIC}, KEYBOARD},
    {{"Circle Marquee", 11, 0x251, SPECIFIC}, KEYBOARD},
    {{"Rainbow Marquee", 9, 0x251, SPECIFIC}, KEYBOARD},
    {{"Ripple", 6, 0x251, SPECIFIC}, KEYBOARD},
    {{"Hedge", 12, 0x251, SPECIFIC}, KEYBOARD},
    {{"Custom", VALUE_CUSTOM, 0x230, MODE_COLORS_PER_LED}, KEYBOARD},
};

const ModeRanges RANGES = {.speed = {1, 9, 4}, .brightness = {0, 50, 25}};
}

RGBController_GigabyteAorusLaptop::RGBController_GigabyteAorusLaptop(GigabyteAorusLaptopController* controller_ptr,
                                                                     laptop_kind kind)
    : controller(controller_ptr), kind(kind)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_LAPTOP;
    description = "Aorus Laptop";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    for(const LaptopMode& m : MODES)
    {
        if(m.kinds & (1u << kind))
        {
            modes.push_back(MakeMode(m.spec, RANGES));
        }
    }
    SetupZones();
}

RGBController_GigabyteAorusLaptop::~RGBController_GigabyteAorusLaptop()
{
    Shutdown();
    controller.reset();
}

void RGBController_GigabyteAorusLaptop::SetupZones()
{
    const bool keyboard = kind == GIGABYTE_AORUS_LAPTOP_KEYBOARD_TYPE;
    std::vector<FixedZoneSpec> specs = {{keyboard ? "Keyboard" : "Backlight", ZONE_TYPE_SINGLE, {{"LED", 0}}}};
    if(keyboard)
    {
        std::vector<led> keys;
        for(const Key& k : KEYS)
        {
            keys.push_back({k.name, 0});
        }
        specs.push_back({"Keyboard layout", ZONE_TYPE_MATRIX, keys});
    }
    SetupFixedZones(*this, specs);
    if(keyboard)
    {
        zones[1].matrix_map.Set(ROWS, COLUMNS, KEY_MATRIX);
    }
}

void RGBController_GigabyteAorusLaptop::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.empty())
    {
        return;
    }
    const uint8_t brightness = static_cast<uint8_t>(m->brightness);
    if(m->value == VALUE_DIRECT)
    {
        controller->SetDirect(brightness, colors[0]);
    }
    else if(m->value == VALUE_CUSTOM)
    {
        controller->SetCustom(std::vector<rgb_color>(colors.begin() + 1, colors.end()), KEY_CODES, brightness);
    }
}

void RGBController_GigabyteAorusLaptop::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_GigabyteAorusLaptop::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_GigabyteAorusLaptop::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == VALUE_DIRECT || m->value == VALUE_CUSTOM)
    {
        DeviceUpdateLEDs();
        return;
    }
    const rgb_color c          = ModeColorOrBlack(*m, 0);
    const uint8_t   brightness = c != 0 ? static_cast<uint8_t>(m->brightness) : 0;
    controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed), brightness,
                        static_cast<uint8_t>(m->direction + 1), c);
}
