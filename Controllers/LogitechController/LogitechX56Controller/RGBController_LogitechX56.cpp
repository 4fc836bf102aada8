#include "RGBController_LogitechX56.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec MODES[] = {
    {"Direct", 0, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE,
     MODE_COLORS_PER_LED},
};

constexpr ModeRanges RANGES = {.brightness = {.min = 0, .max = 100, .value = 100}};
}

RGBController_LogitechX56::RGBController_LogitechX56(LogitechX56Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_GAMEPAD;
    description = "Logitech X56 Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"X56", ZONE_TYPE_SINGLE, {{"X56", 0}}}});
}

RGBController_LogitechX56::~RGBController_LogitechX56()
{
    Shutdown();
    controller.reset();
}

void RGBController_LogitechX56::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.empty())
    {
        return;
    }
    controller->SetColor(colors[0], static_cast<uint8_t>(m->brightness & 0xFF));
}

void RGBController_LogitechX56::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechX56::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechX56::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechX56::DeviceSaveMode()
{
    controller->SaveSettings();
}
