/*
 * Presents the keyboard as a list of modes plus one matrix zone and turns changes into calls on
 * the controller it owns. The constructor builds the modes from one table and the LEDs from
 * another, then selects the last mode row. Effects go out from DeviceUpdateMode with their speed,
 * brightness and colour code. Per-key colours take another path: DeviceUpdateLEDs sends the active
 * mode, then one report per key, then the commit.
 */
#include "RGBController_SinowealthKeyboard90.h"

#include "RGBControllerHelpers.h"
#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/SinowealthController/SinowealthTables.h"

#include <array>

namespace
{
// Shared by the table row and by the check in DeviceUpdateMode that leaves this mode unsent, so
// the two have to agree.
constexpr int32_t  CUSTOM_VALUE     = 19;
// Uploads always go out at the middle speed with colour code 7 (no single colour).
constexpr uint8_t  UPLOAD_SPEED     = 2;
constexpr uint8_t  NO_COLOR_CODE    = 7;
constexpr uint32_t STEP_MAX         = 4;
constexpr uint32_t STEP_DEFAULT     = 2;

constexpr uint32_t SAVE     = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t EFFECT   = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | SAVE;
constexpr uint32_t COLORED  = EFFECT | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;

// Decides which flags, ranges and colour settings MakeKeyboard90Mode gives a row; the kind itself
// is not sent to the keyboard.
enum class Kind
{
    Effect,
    ColoredEffect,
    Custom,
    Off,
};

struct Keyboard90ModeRow
{
    const char* name;
    int32_t     value;
    Kind        kind;
};

// The number is what the mode report carries. It does not identify a row: Static and Off both use
// 16, so tell them apart by index. Off has to stay last, because the constructor selects the final
// row (index 20).
constexpr Keyboard90ModeRow MODE_ROWS[] = {
    {"Breathing", 1, Kind::ColoredEffect},
    {"CCW Rotation", 9, Kind::Effect},
    {"CW Rotation", 6, Kind::Effect},
    {"Flowers Blossom", 3, Kind::Effect},
    {"Neon", 13, Kind::ColoredEffect},
    {"Prismo", 0, Kind::Effect},
    {"Rainbow Wave", 4, Kind::Effect},
    {"Raindrops", 17, Kind::ColoredEffect},
    {"Reactive", 8, Kind::Effect},
    {"Single Key Reactive", 15, Kind::ColoredEffect},
    {"Snake", 10, Kind::ColoredEffect},
    {"Stars Twinkling", 14, Kind::ColoredEffect},
    {"Static", 16, Kind::ColoredEffect},
    {"Tornado", 12, Kind::ColoredEffect},
    {"Wave 1", 2, Kind::ColoredEffect},
    {"Wave 2", 5, Kind::Effect},
    {"Wave 3", 7, Kind::ColoredEffect},
    {"Wave 4", 11, Kind::ColoredEffect},
    {"Wave 5", 18, Kind::Effect},
    {"Custom", CUSTOM_VALUE, Kind::Custom},
    // The static effect at brightness 0.
    {"Off", 16, Kind::Off},
};

constexpr uint32_t MATRIX_HEIGHT = 6;
constexpr uint32_t MATRIX_WIDTH  = 23;
constexpr uint32_t __            = NO_KEY;

// LED index of each key cell, row by row.
constexpr std::array<uint32_t, MATRIX_HEIGHT * MATRIX_WIDTH> SinowealthKeyboard90Matrix = {
    0,  __, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, __, 13, 14,  15,  __, __,  __, __,  __,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, __, 30, 31,  32,  __, 33,  34, 35,  36,
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, __, __, 50, 51,  52,  __, 53,  54, 55,  __,
    56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, __, __, __,  __,  __, 70,  71, 72,  73,
    74, __, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, __, 85, __, __, 86,  __,  __, 87,  88, 89,  __,
    90, 91, 92, __, __, __, 93, __, __, __, 94, 95, 96, 97, __, 98, 99, 100, __, 101, __, 102, 103,
};

mode MakeKeyboard90Mode(const Keyboard90ModeRow& row)
{
    mode m;
    m.name  = row.name;
    m.value = row.value;
    switch(row.kind)
    {
    case Kind::ColoredEffect:
        m.colors_min = 1;
        m.colors_max = 1;
        // Random is the starting choice, so the black colour assigned below has no effect until
        // the mode is switched to mode-specific colours; until then DeviceUpdateMode sends code 7.
        m.color_mode = MODE_COLORS_RANDOM;
        m.colors.assign(1, 0);
        // Speed and brightness are shared with the plain effects, so only the flags below have to
        // look at the kind again.
        [[fallthrough]];
    case Kind::Effect:
        m.flags          = row.kind == Kind::ColoredEffect ? COLORED : EFFECT;
        m.speed_max      = STEP_MAX;
        m.speed          = STEP_DEFAULT;
        m.brightness_max = STEP_MAX;
        m.brightness     = STEP_MAX;
        break;
    case Kind::Custom:
        m.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | SAVE;
        m.brightness_max = STEP_MAX;
        m.brightness     = STEP_MAX;
        m.color_mode     = MODE_COLORS_PER_LED;
        break;
    case Kind::Off:
        m.flags = SAVE;
        break;
    }
    return m;
}

// The keyboard's colour code for one mode colour: a pair of channels whose
// bytes share a bit, else the first single channel that is lit.
uint8_t ColorCodeOf(rgb_color color)
{
    // The channels are compared bit by bit, not by strength. FF 80 00 has bit 0x80 in both red and
    // green and gives 3, while F0 0F 00 has no common bit and ends at red alone, 0. White gives 6
    // and black 7. The three-channel test has to come first, or white would already match red and
    // green.
    uint8_t r = RGBGetRValue(color);
    uint8_t g = RGBGetGValue(color);
    uint8_t b = RGBGetBValue(color);
    if(r & g & b)
    {
        return 6;
    }
    if(r & g)
    {
        return 3;
    }
    if(r & b)
    {
        return 4;
    }
    if(g & b)
    {
        return 5;
    }
    if(r)
    {
        return 0;
    }
    if(g)
    {
        return 1;
    }
    if(b)
    {
        return 2;
    }
    return NO_COLOR_CODE;
}
}

RGBController_SinowealthKeyboard90::RGBController_SinowealthKeyboard90(SinowealthKeyboard90Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Sinowealth";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Generic Sinowealth Keyboard";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    for(const Keyboard90ModeRow& row : MODE_ROWS)
    {
        modes.push_back(MakeKeyboard90Mode(row));
    }
    active_mode = static_cast<int>(modes.size()) - 1;

    SetupZones();
}

RGBController_SinowealthKeyboard90::~RGBController_SinowealthKeyboard90()
{
    // The update overrides dereference the controller, so it is released only after Shutdown has
    // returned.
    Shutdown();
    controller.reset();
}

void RGBController_SinowealthKeyboard90::SetupZones()
{
    std::vector<led> key_leds;
    key_leds.reserve(SinowealthKeyboard90Keys.size());
    for(const SinowealthKeyboard90Key& key : SinowealthKeyboard90Keys)
    {
        led l;
        l.name  = key.name;
        // The value is the key code that DeviceUpdateLEDs sends later. The position in the list is
        // the LED index the matrix cells refer to, so the table's order has to be kept.
        l.value = key.value;
        key_leds.push_back(l);
    }
    SetupKeyboardMatrixZone(*this, std::move(key_leds), MATRIX_HEIGHT, MATRIX_WIDTH, SinowealthKeyboard90Matrix);
}

void RGBController_SinowealthKeyboard90::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const mode& m = *active;
    controller->SetMode(static_cast<uint8_t>(m.value), static_cast<uint8_t>(m.brightness), UPLOAD_SPEED,
                        NO_COLOR_CODE);
    // The shorter list bounds the loop, so neither is read past its end. With 104 of each, an
    // upload is 107 reports: two from SetMode, 104 keys and the commit.
    std::size_t count = leds.size() < colors.size() ? leds.size() : colors.size();
    for(std::size_t i = 0; i < count; i++)
    {
        controller->SetKeyColor(static_cast<uint8_t>(leds[i].value), RGBGetRValue(colors[i]),
                                RGBGetGValue(colors[i]), RGBGetBValue(colors[i]));
    }
    controller->CommitKeyColors();
}

void RGBController_SinowealthKeyboard90::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const mode& m = *active;
    // This mode goes out with the key colours in DeviceUpdateLEDs, so selecting it sends nothing
    // here.
    if(m.value == CUSTOM_VALUE)
    {
        return;
    }
    uint8_t code = NO_COLOR_CODE;
    // Modes without a colour and modes set to random keep code 7. Only the first colour counts,
    // and the empty check guards the access to it.
    if(m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty())
    {
        code = ColorCodeOf(m.colors[0]);
    }
    controller->SetMode(static_cast<uint8_t>(m.value), static_cast<uint8_t>(m.brightness),
                        static_cast<uint8_t>(m.speed), code);
}
