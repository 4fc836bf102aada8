/*
 * Maps twelve hardware modes and a seven-LED zone onto the single configuration report of
 * SinowealthController1007. DeviceUpdateMode boils a mode down to a base value, a level, a
 * direction and a colour option, which the protocol object packs into two bytes. For the per-LED
 * mode it only stores those bytes, and the colours follow with DeviceUpdateLEDs.
 */
#include "RGBController_Sinowealth1007.h"

#include "../SinowealthModeRow.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPD  = MODE_FLAG_HAS_SPEED;
constexpr uint32_t LR   = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t MSC  = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// Must equal the value of the Breathing row, which DeviceUpdateMode picks out by this number.
constexpr int32_t BREATHING_VALUE = 0x30;
// Colour-option bytes: all seven colours, random colours, and a wave to the left.
constexpr uint8_t OPTION_SEVEN_COLORS = 7;
// Same byte as OPTION_LEFT. The two do not clash because no row has both random colours and a
// direction.
constexpr uint8_t OPTION_RANDOM       = 0x80;
constexpr uint8_t OPTION_LEFT         = 0x80;

// clang-format off
constexpr SinowealthModeRow MODE_ROWS[] = {
    // name             value flags                                      speed    brightness colours  colour mode               direction
    {"Custom",          0x60, SAVE | MODE_FLAG_HAS_PER_LED_COLOR,        0, 0, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_PER_LED,       0},
    {"Off",             0x00, SAVE,                                      0, 0, 2, 0, 0, 9, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Rainbow Wave",    0x10, SAVE | SPD | LR,                           1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Static",          0x20, SAVE | MODE_FLAG_HAS_BRIGHTNESS | MSC,     0, 0, 0, 1, 9, 9, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0},
    {"Breathing",       0x30, SAVE | SPD | MSC,                          1, 3, 2, 0, 0, 0, 7, 7, 7, MODE_COLORS_MODE_SPECIFIC, 0},
    {"Pendulum",        0x40, SAVE | SPD,                                1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Spectrum Cycle",  0x50, SAVE | SPD,                                1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Two Colors",      0x70, SAVE | MSC,                                0, 0, 0, 0, 0, 0, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0},
    {"Reactive",        0x80, SAVE | SPD | MSC | MODE_FLAG_HAS_RANDOM_COLOR, 1, 3, 2, 0, 0, 0, 7, 7, 7, MODE_COLORS_RANDOM, 0},
    {"Flicker",         0x90, SAVE | SPD | LR,                           1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Rain",            0xA0, SAVE | SPD,                                1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          0},
    {"Snake",           0xB0, SAVE | SPD,                                1, 3, 2, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE,          0},
};
// clang-format on

const char* const LED_NAMES[] = {"Top Left",     "Middle Left",  "Bottom Left", "Bottom Middle",
                                 "Bottom Right", "Middle Right", "Top Right"};
}

RGBController_Sinowealth1007::RGBController_Sinowealth1007(SinowealthController1007* controller_ptr,
                                                           std::function<void()> release)
    : controller(controller_ptr), release(std::move(release))
{
    name        = controller->GetName();
    vendor      = "ZET";
    type        = DEVICE_TYPE_MOUSE;
    description = "ZET Fury Pro Mouse Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    for(const SinowealthModeRow& row : MODE_ROWS)
    {
        modes.push_back(MakeSinowealthMode(row));
    }

    std::vector<led> zone_leds;
    // Bounded by the name table as well, so a larger LED count could not read past its end.
    for(uint32_t i = 0; i < controller->GetLEDCount() && i < std::size(LED_NAMES); i++)
    {
        zone_leds.push_back(led{LED_NAMES[i], 0});
    }
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, zone_leds}});
}

RGBController_Sinowealth1007::~RGBController_Sinowealth1007()
{
    Shutdown();
    // Closes the HID handle before the release callback runs; Shutdown comes first because the
    // update methods still need the controller.
    controller.reset();
    if(release)
    {
        release();
    }
}

void RGBController_Sinowealth1007::DeviceUpdateLEDs()
{
    // The colours go out under the mode byte kept from the last SetMode, so a switch to Custom has
    // to reach DeviceUpdateMode before this call.
    controller->SetLEDColors(colors);
}

void RGBController_Sinowealth1007::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    // A reference, not a copy: the direction reset below changes the stored mode itself.
    mode& m = modes[active_mode];

    uint8_t option = 0;
    if(m.value == BREATHING_VALUE)
    {
        // Breathing has no random-colour flag, so the tests below would leave it at 0; it is
        // therefore matched by value first.
        option = OPTION_SEVEN_COLORS;
    }
    else if(m.color_mode == MODE_COLORS_RANDOM)
    {
        option = OPTION_RANDOM;
    }
    else if(m.flags & MODE_FLAG_HAS_RANDOM_COLOR)
    {
        // Reached by Reactive when random is switched off: it then runs through its own seven
        // colours.
        option = OPTION_SEVEN_COLORS;
    }

    // A left direction on a mode without one would otherwise end up as 0x80 in the option byte.
    if(!(m.flags & MODE_FLAG_HAS_DIRECTION_LR))
    {
        m.direction = MODE_DIRECTION_RIGHT;
    }
    const uint8_t direction = m.direction == MODE_DIRECTION_LEFT ? OPTION_LEFT : 0;
    // Speed wins when both are set. Static has no speed, so its brightness of 1 to 9 is used; if
    // both are 0, SetMode puts in its default level.
    const uint8_t level     = static_cast<uint8_t>(m.speed != 0 ? m.speed : m.brightness);

    // Rainbow Wave to the left at speed 3 passes 0x10, 3 and 0x80 with option 0, which makes mode
    // byte 0x13 and option byte 0x80.
    controller->SetMode(static_cast<uint8_t>(m.value), level, direction, m.colors, option,
                        m.color_mode == MODE_COLORS_PER_LED);
}
