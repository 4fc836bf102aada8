#include "RGBController_LenovoMotherboard.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t AUTO_SAVE  = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPEED      = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRIGHTNESS = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t PER_LED    = MODE_FLAG_HAS_PER_LED_COLOR;

constexpr ModeRange BOARD_SPEED{1, 4, 1};
// "Static" has no speed, yet the board is sent speed 1 for it.
constexpr ModeRange STATIC_SPEED{0, 0, 1, true};
constexpr ModeRange BOARD_BRIGHTNESS{1, 4, 4};

// Effect codes 5, 7 and 8 are not used. Wave, rainbow wave and random keep
// the per-LED flag but start without colours.
const SpeedModeSpec BOARD_MODES[] = {
    {{"Static",       1,  AUTO_SAVE | BRIGHTNESS | PER_LED,         MODE_COLORS_PER_LED}, STATIC_SPEED},
    {{"Sparkle",      2,  AUTO_SAVE | SPEED | BRIGHTNESS | PER_LED, MODE_COLORS_PER_LED}, BOARD_SPEED},
    {{"Breathing",    3,  AUTO_SAVE | SPEED | BRIGHTNESS | PER_LED, MODE_COLORS_PER_LED}, BOARD_SPEED},
    {{"Wave",         4,  AUTO_SAVE | SPEED | BRIGHTNESS | PER_LED, MODE_COLORS_NONE},    BOARD_SPEED},
    {{"Specter",      6,  AUTO_SAVE | SPEED | BRIGHTNESS | PER_LED, MODE_COLORS_PER_LED}, BOARD_SPEED},
    {{"Rainbow wave", 9,  AUTO_SAVE | SPEED | BRIGHTNESS | PER_LED, MODE_COLORS_NONE},    BOARD_SPEED},
    {{"Random",       10, AUTO_SAVE | SPEED | BRIGHTNESS | PER_LED, MODE_COLORS_NONE},    BOARD_SPEED},
};

// The zone ids on the wire: the CPU fan is 0x12, the rear fan 0x11.
constexpr uint32_t CPU_FAN_ZONE_ID  = 0x12;
constexpr uint32_t REAR_FAN_ZONE_ID = 0x11;
}

RGBController_LenovoMotherboard::RGBController_LenovoMotherboard(LenovoMotherboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Lenovo";
    type        = DEVICE_TYPE_MOTHERBOARD;
    description = name;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, BOARD_MODES, BOARD_BRIGHTNESS);
    SetupZones();
}

RGBController_LenovoMotherboard::~RGBController_LenovoMotherboard()
{
    Shutdown();
    controller.reset();
}

void RGBController_LenovoMotherboard::SetupZones()
{
    SetupFixedZones(*this, {{"CPU FAN Zone", ZONE_TYPE_SINGLE, {{"LED 1", CPU_FAN_ZONE_ID}}},
                            {"Rear FAN Zone", ZONE_TYPE_SINGLE, {{"LED 2", REAR_FAN_ZONE_ID}}}});
}

void RGBController_LenovoMotherboard::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    for(std::size_t i = 0; i < leds.size() && i < colors.size(); i++)
    {
        controller->SetZoneLighting(static_cast<uint8_t>(leds[i].value), static_cast<uint8_t>(m->value),
                                    static_cast<uint8_t>(m->brightness), static_cast<uint8_t>(m->speed), colors[i]);
    }
}

void RGBController_LenovoMotherboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_LenovoMotherboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_LenovoMotherboard::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
