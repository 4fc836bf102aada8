#include "RGBController_PatriotViper.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t DIRECT_VALUE = 0xFFFF;

constexpr uint32_t PER_LED_RANDOM = MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;

// Every effect but "Raindrop" runs at a fixed speed; the speed fields are
// filled even where the mode offers no speed.
constexpr ModeRange FixedSpeed(uint32_t speed)
{
    return {.min = speed, .max = speed, .value = speed, .always = true};
}

const SpeedModeSpec MODES[] = {
    {{"Dark", 0, 0, MODE_COLORS_NONE}, {}},
    {{"Breathing", 1, PER_LED_RANDOM, MODE_COLORS_RANDOM}, FixedSpeed(6)},
    {{"Viper", 2, PER_LED_RANDOM, MODE_COLORS_RANDOM}, FixedSpeed(60)},
    {{"Heartbeat", 3, PER_LED_RANDOM, MODE_COLORS_RANDOM}, FixedSpeed(60)},
    {{"Marquee", 4, PER_LED_RANDOM, MODE_COLORS_RANDOM}, FixedSpeed(60)},
    {{"Raindrop", 5, MODE_FLAG_HAS_SPEED | PER_LED_RANDOM, MODE_COLORS_RANDOM}, {200, 20, 100}},
    {{"Aurora", 6, MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM}, FixedSpeed(60)},
    {{"Neon", 8, MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM}, FixedSpeed(60)},
};
}

RGBController_PatriotViper::RGBController_PatriotViper(PatriotViperController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Patriot";
    type        = DEVICE_TYPE_DRAM;
    description = "Patriot Viper Device";
    location    = controller->GetDeviceLocation();

    modes.push_back(MakeDirectMode(DIRECT_VALUE));
    AppendModes(modes, MODES);
    SetupZones();
}

RGBController_PatriotViper::~RGBController_PatriotViper()
{
    Shutdown();
    controller.reset();
}

void RGBController_PatriotViper::SetupZones()
{
    SetupFixedZones(*this, {{"Patriot Viper RGB", ZONE_TYPE_LINEAR,
                             NumberedLEDs("Patriot Viper RGB LED ", PatriotViperController::LED_COUNT)}});
}

void RGBController_PatriotViper::SendLED(uint32_t led)
{
    if(led >= colors.size())
    {
        return;
    }
    const auto red   = static_cast<uint8_t>(RGBGetRValue(colors[led]));
    const auto green = static_cast<uint8_t>(RGBGetGValue(colors[led]));
    const auto blue  = static_cast<uint8_t>(RGBGetBValue(colors[led]));
    if(controller->DirectActive())
    {
        controller->SetLEDColorDirect(led, red, green, blue);
    }
    else
    {
        controller->SetLEDColorEffect(led, red, green, blue);
    }
}

void RGBController_PatriotViper::DeviceUpdateLEDs()
{
    for(uint32_t led = 0; led < PatriotViperController::LED_COUNT; led++)
    {
        SendLED(led);
    }
}

void RGBController_PatriotViper::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_PatriotViper::DeviceUpdateSingleLED(uint32_t led_idx)
{
    SendLED(led_idx);
}

void RGBController_PatriotViper::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == DIRECT_VALUE)
    {
        controller->SetDirect();
        return;
    }
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(m->speed & 0xFF), m->color_mode);
}
