#include "RGBController_SkyloongGK68HEPro.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/RoyuanKeyboardController/RoyuanKeyboardState.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr int32_t  PROFILE_MODE_VALUE = 13;
constexpr uint32_t MATRIX_ROWS        = 5;
constexpr uint32_t MATRIX_COLUMNS     = 16;

// Low nibble of the effect options: the chosen colour or random ones.
constexpr uint8_t OPTION_FIXED_COLOR  = 7;
constexpr uint8_t OPTION_RANDOM_COLOR = 8;

constexpr uint32_t FIXED   = MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t CYCLE   = FIXED | MODE_FLAG_HAS_SPEED;
constexpr uint32_t EFFECT  = CYCLE | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t LR      = EFFECT | MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t LRUD    = LR | MODE_FLAG_HAS_DIRECTION_UD;
constexpr uint32_t PROFILE = MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS;

struct ModeRowSpec
{
    const char* name;
    int32_t     value;    // -1: the controller's direct-colour mode
    uint32_t    flags;
    uint32_t    color_mode;
    uint32_t    direction;
    uint8_t     option;
};

constexpr ModeRowSpec GK68_MODES[] = {
    {"Direct", -1, FIXED, MODE_COLORS_MODE_SPECIFIC, 0, 0x00},
    {"Static", 1, FIXED, MODE_COLORS_MODE_SPECIFIC, 0, 0x07},
    {"Breathing", 2, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Spectrum Cycle", 3, CYCLE, MODE_COLORS_MODE_SPECIFIC, 0, 0x07},
    {"Wave", 4, LRUD, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0x08},
    {"Ripple", 5, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Starlight", 6, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Stream", 7, LR, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0x08},
    {"Reactive", 8, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Mountain Wave", 9, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Sine Wave", 10, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Color Spring", 11, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Flower Wave", 12, LR, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0x08},
    {"Custom Static Profile 1", PROFILE_MODE_VALUE, PROFILE, MODE_COLORS_PER_LED, 0, 0x00},
    {"Custom Static Profile 2", PROFILE_MODE_VALUE, PROFILE, MODE_COLORS_PER_LED, 0, 0x10},
    {"Custom Static Profile 3", PROFILE_MODE_VALUE, PROFILE, MODE_COLORS_PER_LED, 0, 0x20},
    {"Custom Static Profile 4", PROFILE_MODE_VALUE, PROFILE, MODE_COLORS_PER_LED, 0, 0x30},
    {"Custom Static Profile 5", PROFILE_MODE_VALUE, PROFILE, MODE_COLORS_PER_LED, 0, 0x40},
    {"Kill Two Birds", 14, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Circle Wave", 15, LR, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 0x08},
    {"Colorful Cross", 16, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Snow Fall", 17, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Meteor", 18, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
    {"Traceless Snowstep", 19, EFFECT, MODE_COLORS_RANDOM, 0, 0x08},
};

struct Key
{
    const char* name;
    uint32_t    slot;    // picture slot: 6 x physical column + row
};

// Row-major; LED index is the position in this list.
constexpr Key GK68_KEYS[RGBController_SkyloongGK68HEPro::KEY_COUNT] = {
    {"Key: Escape", 0},        {"Key: 1", 6},           {"Key: 2", 12},          {"Key: 3", 18},
    {"Key: 4", 24},            {"Key: 5", 30},          {"Key: 6", 36},          {"Key: 7", 42},
    {"Key: 8", 48},            {"Key: 9", 54},          {"Key: 0", 60},          {"Key: -", 66},
    {"Key: =", 72},            {"Key: Backspace", 78},

    {"Key: Tab", 1},           {"Key: Q", 7},           {"Key: W", 13},          {"Key: E", 19},
    {"Key: R", 25},            {"Key: T", 31},          {"Key: Y", 37},          {"Key: U", 43},
    {"Key: I", 49},            {"Key: O", 55},          {"Key: P", 61},          {"Key: [", 67},
    {"Key: ]", 73},            {"Key: \\", 79},         {"Key: Delete", 85},

    {"Key: Caps Lock", 2},     {"Key: A", 8},           {"Key: S", 14},          {"Key: D", 20},
    {"Key: F", 26},            {"Key: G", 32},          {"Key: H", 38},          {"Key: J", 44},
    {"Key: K", 50},            {"Key: L", 56},          {"Key: ;", 62},          {"Key: '", 68},
    {"Key: Enter", 80},        {"Key: Page Up", 86},

    {"Key: Left Shift", 3},    {"Key: Z", 15},          {"Key: X", 21},          {"Key: C", 27},
    {"Key: V", 33},            {"Key: B", 39},          {"Key: N", 45},          {"Key: M", 51},
    {"Key: ,", 57},            {"Key: .", 63},          {"Key: /", 69},          {"Key: Right Shift", 75},
    {"Key: Up Arrow", 81},     {"Key: Page Down", 87},

    {"Key: Left Control", 4},  {"Key: Left Windows", 10}, {"Key: Left Alt", 16}, {"Key: Space", 40},
    {"Key: Right Alt", 58},    {"Key: Right Fn", 64},   {"Key: Right Control", 70}, {"Key: Left Arrow", 76},
    {"Key: Down Arrow", 82},   {"Key: Right Arrow", 88},
};

// Each matrix cell's LED index, or NO_KEY.
constexpr uint32_t N = NO_KEY;
constexpr uint32_t GK68_MATRIX[MATRIX_ROWS * MATRIX_COLUMNS] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, N,  N,
    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, N,  28,
    29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, N,  N,  42,
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, N,  N,  55, 56,
    57, 58, 59, 60, N,  N,  N,  N,  N,  N,  61, 62, 63, 64, 65, 66,
};

// High nibble of the effect options for a direction.
uint8_t DirectionCode(uint32_t direction)
{
    switch(direction)
    {
    case MODE_DIRECTION_LEFT:
        return 1;
    case MODE_DIRECTION_UP:
        return 3;
    case MODE_DIRECTION_DOWN:
        return 2;
    default:
        return 0;
    }
}

uint8_t Low(uint32_t value)
{
    return static_cast<uint8_t>(value);
}
}

RGBController_SkyloongGK68HEPro::RGBController_SkyloongGK68HEPro(RoyuanKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Skyloong GK68HE Pro";
    vendor      = "Skyloong";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Skyloong GK68HE Pro lighting controller";
    serial      = controller->GetSerialString();
    location    = controller->GetLocation();

    for(const ModeRowSpec& row : GK68_MODES)
    {
        const bool per_key = row.value == PROFILE_MODE_VALUE;
        const int32_t value = row.value < 0 ? controller->GetDirectModeValue() : row.value;
        const ModeSpec spec{row.name, value, row.flags, row.color_mode, row.direction, per_key ? 0u : 1u,
                            per_key ? 0u : 1u, per_key ? 0u : 1u};
        modes.push_back(MakeMode(spec, {{0, 4, 2}, {0, 4, 4}}));
        mode_options.push_back(row.option);
    }

    AdoptRoyuanModeState(*this, *controller);
    const rgb_color color = ToRGBColor(controller->GetRed(), controller->GetGreen(), controller->GetBlue());
    for(mode& m : modes)
    {
        if(m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
        {
            m.colors.assign(1, color);
        }
    }

    SetupZones();
    std::fill(colors.begin(), colors.end(), color);
    StoreKeyCache();
}

RGBController_SkyloongGK68HEPro::~RGBController_SkyloongGK68HEPro()
{
    Shutdown();
    controller.reset();
}

void RGBController_SkyloongGK68HEPro::SetupZones()
{
    std::vector<led> keys;
    keys.reserve(KEY_COUNT);
    for(const Key& k : GK68_KEYS)
    {
        led l;
        l.name  = k.name;
        l.value = k.slot;
        keys.push_back(l);
    }
    SetupKeyboardMatrixZone(*this, std::move(keys), MATRIX_ROWS, MATRIX_COLUMNS, GK68_MATRIX);
}

void RGBController_SkyloongGK68HEPro::StoreKeyCache()
{
    for(std::size_t i = 0; i < KEY_COUNT && i < colors.size(); i++)
    {
        key_cache[3 * i]     = RGBGetRValue(colors[i]);
        key_cache[3 * i + 1] = RGBGetGValue(colors[i]);
        key_cache[3 * i + 2] = RGBGetBValue(colors[i]);
    }
    key_cache_valid = true;
}

bool RGBController_SkyloongGK68HEPro::KeysMatchCache() const
{
    for(std::size_t i = 0; i < KEY_COUNT && i < colors.size(); i++)
    {
        const rgb_color c = colors[i];
        if(key_cache[3 * i] != RGBGetRValue(c) || key_cache[3 * i + 1] != RGBGetGValue(c)
           || key_cache[3 * i + 2] != RGBGetBValue(c))
        {
            return false;
        }
    }
    return true;
}

void RGBController_SkyloongGK68HEPro::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.size() < KEY_COUNT)
    {
        return;
    }
    if(m->value != PROFILE_MODE_VALUE)
    {
        controller->SetColor(RGBGetRValue(colors[0]), RGBGetGValue(colors[0]), RGBGetBValue(colors[0]));
        return;
    }
    if(key_cache_valid && KeysMatchCache())
    {
        return;
    }

    uint8_t picture[RoyuanKeyboardController::PICTURE_SIZE] = {};
    for(std::size_t i = 0; i < KEY_COUNT; i++)
    {
        const std::size_t at = 3 * static_cast<std::size_t>(leds[i].value);
        if(at + 2 < sizeof(picture))
        {
            picture[at]     = RGBGetRValue(colors[i]);
            picture[at + 1] = RGBGetGValue(colors[i]);
            picture[at + 2] = RGBGetBValue(colors[i]);
        }
    }
    const uint8_t option = mode_options[active_mode];
    controller->SetUserPic(picture, option >> 4);
    controller->SetEffectOptions(option);
    controller->SetMode(Low(m->value), Low(m->speed), Low(m->brightness));

    StoreKeyCache();
}

void RGBController_SkyloongGK68HEPro::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const uint8_t base = m->color_mode == MODE_COLORS_RANDOM ? OPTION_RANDOM_COLOR : OPTION_FIXED_COLOR;
    uint8_t       option;
    if(m->flags & (MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD))
    {
        const uint32_t d = m->direction <= MODE_DIRECTION_DOWN ? m->direction : MODE_DIRECTION_LEFT;
        option           = static_cast<uint8_t>(DirectionCode(d) << 4 | base);
    }
    else if(m->color_mode == MODE_COLORS_RANDOM || m->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        option = base;
    }
    else
    {
        option = mode_options[active_mode];
    }
    controller->SetEffectOptions(option);
    controller->SetMode(Low(m->value), Low(m->speed), Low(m->brightness));

    const rgb_color color = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0)
                          : colors.empty()                          ? 0
                                                                    : colors[0];
    controller->SetColor(RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color));
}
