#include "RGBController_EpomakerController.h"

#include "RGBControllerHelpers.h"

#include <optional>

namespace
{
constexpr uint32_t LIT      = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t EFFECT   = MODE_FLAG_HAS_SPEED | LIT | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t FLOWING  = EFFECT | MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t SAVE     = MODE_FLAG_AUTOMATIC_SAVE;

constexpr ModeRange NO_SPEED   = {};
constexpr ModeRange SPEED_TO_4 = {0, 4, 4};
constexpr ModeRange SPEED_TO_5 = {0, 5, 4};

const SpeedModeSpec MODES[] = {
    {{"Off", 0, 0, MODE_COLORS_NONE}, NO_SPEED},
    {{"Direct", 1, LIT | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM}, NO_SPEED},
    {{"Breathing", 2, MODE_FLAG_HAS_SPEED | LIT, MODE_COLORS_PER_LED}, SPEED_TO_5},
    {{"Spectrum Cycle", 3, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}, SPEED_TO_4},
    {{"Drift", 4, EFFECT | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Waves ripple", 5, LIT | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM}, NO_SPEED},
    {{"Stars twinkle", 6, EFFECT, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Steady stream", 7, FLOWING, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Reactive", 8, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Peaks rising one after another", 9, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Sine wave", 10, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Caispring Surging", 11, FLOWING | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Flowers blooming", 12, FLOWING | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Laser", 14, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_5},    // the keyboard has no effect 13
    {{"Peak turn", 15, FLOWING | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_4},
    {{"Inclined Rain", 16, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_5},
    {{"Snow", 17, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_4},
    {{"Meteor", 18, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_4},
    {{"Through the snow (non trace)", 19, EFFECT | SAVE, MODE_COLORS_RANDOM}, SPEED_TO_4},
};
constexpr ModeRange BRIGHTNESS = {0, 4, 4};

// Direction bits of the effect options; none for a direction the effect does not take.
std::optional<uint8_t> EffectOptions(int32_t value, uint32_t direction)
{
    switch(value)
    {
    case 4:
    {
        constexpr uint8_t drift[] = {0x10, 0x00, 0x30, 0x20};
        return direction < 4 ? drift[direction] : uint8_t(0);
    }
    case 7:
    case 11:
    case 15:
        return direction == MODE_DIRECTION_LEFT ? std::optional<uint8_t>(0x00)
             : direction == MODE_DIRECTION_RIGHT ? std::optional<uint8_t>(0x10)
                                                 : std::nullopt;
    case 12:
        return direction == MODE_DIRECTION_LEFT ? std::optional<uint8_t>(0x10)
             : direction == MODE_DIRECTION_RIGHT ? std::optional<uint8_t>(0x00)
                                                 : std::nullopt;
    default:
        return 0x00;
    }
}
}

RGBController_EpomakerController::RGBController_EpomakerController(EpomakerController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Epomaker";
    type        = DEVICE_TYPE_KEYBOARD;
    description = controller->GetName();
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, BRIGHTNESS);
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_SINGLE, {led{"Keyboard LEDs", 0}}}});
}

RGBController_EpomakerController::~RGBController_EpomakerController()
{
    Shutdown();
    controller.reset();
}

void RGBController_EpomakerController::DeviceUpdateLEDs()
{
    const mode*     m     = ActiveModeOf(*this);
    const rgb_color color = colors.empty() ? 0 : colors[0];
    controller->SetRandomColor(m && m->color_mode == MODE_COLORS_RANDOM);
    controller->SetColor(static_cast<uint8_t>(RGBGetRValue(color)), static_cast<uint8_t>(RGBGetGValue(color)),
                         static_cast<uint8_t>(RGBGetBValue(color)));
}

void RGBController_EpomakerController::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EpomakerController::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EpomakerController::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(const std::optional<uint8_t> options = EffectOptions(m->value, m->direction))
    {
        controller->SetEffectOptions(*options);
    }
    controller->SetRandomColor(m->color_mode == MODE_COLORS_RANDOM);
    controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                        static_cast<uint8_t>(m->brightness));
}
