/*
 * Presents a single-colour keyboard as one zone with one LED and a list of hardware effects. The
 * constructor fills the modes, then takes over the state and colour the keyboard reports. In the
 * other direction, a mode change sends effect, speed and brightness, and LED updates pack colour
 * choice and direction into one option byte. The controller only stores that byte; it travels with
 * the next report that SetColor or SetMode builds.
 */
#include "RGBController_AkkoKeyboard.h"

#include "RGBControllerHelpers.h"
#include "RoyuanKeyboardState.h"

#include <array>

namespace
{
constexpr uint32_t SPEED_MAX          = 4;
constexpr uint32_t BRIGHTNESS_MAX     = 4;
constexpr uint32_t BRIGHTNESS_DEFAULT = 3;

// Low nibble of the effect options: the chosen colour or random ones.
constexpr uint8_t OPTION_FIXED_COLOR  = 8;
constexpr uint8_t OPTION_RANDOM_COLOR = 7;

constexpr uint32_t AUTO   = MODE_FLAG_AUTOMATIC_SAVE;
// Common flags of the effects; entries add directions or, like Static, take the speed flag away.
constexpr uint32_t EFFECT = AUTO | MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_HAS_PER_LED_COLOR
                          | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED;

ModeSpec Row(const char* name, int32_t value, uint32_t flags, uint32_t color_mode, uint32_t direction = 0)
{
    return ModeSpec{name, value, flags, color_mode, direction, 0, 0, 0};
}

// The number is the effect value sent to the keyboard, not the position: Neon stands seventh but
// has value 3. Modes with a direction start at Right, which matches a high nibble of 0.
const std::array<ModeSpec, 21> AKKO_MODES = {
    Row("Off", 0, AUTO, MODE_COLORS_NONE),
    Row("Static", 1, EFFECT & ~MODE_FLAG_HAS_SPEED, MODE_COLORS_PER_LED),
    Row("Breathing", 2, EFFECT, MODE_COLORS_PER_LED),
    Row("Wave", 4, EFFECT | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_PER_LED,
        MODE_DIRECTION_RIGHT),
    Row("Ripple", 5, EFFECT, MODE_COLORS_PER_LED),
    Row("Reactive", 8, EFFECT, MODE_COLORS_PER_LED),
    Row("Neon", 3, AUTO | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE),
    Row("Raindrop", 6, EFFECT, MODE_COLORS_PER_LED),
    Row("Snake", 7, EFFECT, MODE_COLORS_PER_LED),
    Row("Converge", 9, EFFECT, MODE_COLORS_PER_LED),
    Row("Sine Wave", 10, EFFECT, MODE_COLORS_PER_LED),
    Row("Kaleidoscope", 11, EFFECT, MODE_COLORS_PER_LED),
    Row("Line Wave", 12, EFFECT | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_PER_LED, MODE_DIRECTION_RIGHT),
    Row("Laser", 14, EFFECT, MODE_COLORS_PER_LED),
    Row("Circle Wave", 15, EFFECT, MODE_COLORS_PER_LED),
    Row("Dazzle", 16, EFFECT, MODE_COLORS_PER_LED),
    Row("Rain Down", 17, EFFECT, MODE_COLORS_PER_LED),
    Row("Meteor", 18, EFFECT, MODE_COLORS_PER_LED),
    Row("Reactive Off", 19, EFFECT, MODE_COLORS_PER_LED),
    Row("Train", 23, EFFECT, MODE_COLORS_PER_LED),
    Row("Fireworks", 24, EFFECT | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_PER_LED, MODE_DIRECTION_RIGHT),
};

// High nibble of the effect options for a direction; Right is the keyboard's default.
uint8_t DirectionBits(uint32_t direction)
{
    switch(direction)
    {
    case MODE_DIRECTION_LEFT:
        return 0x10;
    case MODE_DIRECTION_DOWN:
        return 0x20;
    case MODE_DIRECTION_UP:
        return 0x30;
    default:
        return 0x00;
    }
}
}

RGBController_AkkoKeyboard::RGBController_AkkoKeyboard(RoyuanKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Akko 3068B Plus / PC75B Plus";
    vendor      = "Akko";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Akko 3068B Plus / PC75B Plus lighting controller";
    serial      = controller->GetSerialString();
    location    = controller->GetLocation();

    AppendModes(modes, AKKO_MODES, {{0, SPEED_MAX, 0}, {0, BRIGHTNESS_MAX, BRIGHTNESS_DEFAULT}});
    for(mode& m : modes)
    {
        // Every mode starts at these, ranges or not.
        m.speed      = 0;
        m.brightness = BRIGHTNESS_DEFAULT;
    }
    // Has to follow the loop above, whose start values would otherwise replace any speed or
    // brightness taken from the keyboard.
    AdoptKeyboardState();

    led keyboard_led;
    keyboard_led.name  = "Keyboard LEDs";
    keyboard_led.value = 0;
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_SINGLE, {keyboard_led}}});
    // Entry 0 exists only once the zone with its LED has been set up.
    colors[0] = ToRGBColor(controller->GetRed(), controller->GetGreen(), controller->GetBlue());
}

RGBController_AkkoKeyboard::~RGBController_AkkoKeyboard()
{
    // The update methods use the controller, so it is released only after Shutdown has returned.
    Shutdown();
    controller.reset();
}

void RGBController_AkkoKeyboard::AdoptKeyboardState()
{
    mode&         m       = AdoptRoyuanModeState(*this, *controller);
    const uint8_t options = controller->GetEffectOptions();
    // Splits the byte that DeviceUpdateLEDs packs: 0x17 means random colours (low nibble 7) and,
    // for a mode with directions, left (high nibble 1).
    if((m.flags & MODE_FLAG_HAS_RANDOM_COLOR) && (options & 0x0F) == OPTION_RANDOM_COLOR)
    {
        m.color_mode = MODE_COLORS_RANDOM;
    }
    if(m.flags & MODE_FLAG_HAS_DIRECTION_LR)
    {
        switch(options >> 4)
        {
        case 1:
            m.direction = MODE_DIRECTION_LEFT;
            break;
        case 2:
            m.direction = MODE_DIRECTION_DOWN;
            break;
        case 3:
            m.direction = MODE_DIRECTION_UP;
            break;
        // A high nibble of 0 or an unknown one keeps the direction the mode already has.
        default:
            break;
        }
    }
}

void RGBController_AkkoKeyboard::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Modes without a colour of their own, Off and Neon, keep this option and send black.
    uint8_t   options = OPTION_RANDOM_COLOR;
    rgb_color color   = 0;
    if(m->flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        options = m->color_mode == MODE_COLORS_PER_LED ? OPTION_FIXED_COLOR : OPTION_RANDOM_COLOR;
        color   = colors.empty() ? 0 : colors[0];
    }
    if(m->flags & MODE_FLAG_HAS_DIRECTION_LR)
    {
        // Wave to the left with a chosen colour gives 0x10 | 8 = 0x18.
        options |= DirectionBits(m->direction);
    }
    // Storing the options sends nothing, so it must come before SetColor, which builds the report;
    // the other way round the keyboard would get the previous options.
    controller->SetEffectOptions(options);
    controller->SetColor(RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color));
}

// With one colour for the whole keyboard, a zone or LED index makes no difference.
void RGBController_AkkoKeyboard::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_AkkoKeyboard::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_AkkoKeyboard::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                        static_cast<uint8_t>(m->brightness));
    // The report from SetMode still carries the previous options and colour; this second step
    // supplies the ones of the new mode.
    DeviceUpdateLEDs();
}
