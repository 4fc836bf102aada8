#include "RGBController_Tecknet.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint8_t MODE_OFF           = 0xFF;
constexpr uint8_t BRIGHTNESS_ON      = 3;
constexpr uint8_t BRIGHTNESS_OFF     = 0;

const ModeSpec MODES[] = {
    {"Direct", 0x00, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"Off", MODE_OFF, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Breathing", 0x01, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED,
     MODE_COLORS_PER_LED, 0, 0, 0, 0},
};
// Speed 1 to 3 for Breathing; the mouse's brightness is not scaled.
const ModeRanges RANGES = {{1, 3, 2}, {}};
}

RGBController_Tecknet::RGBController_Tecknet(TecknetController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Tecknet";
    type        = DEVICE_TYPE_MOUSE;
    description = name;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Logo", ZONE_TYPE_SINGLE, {{"Logo", 0}}}});
}

RGBController_Tecknet::~RGBController_Tecknet()
{
    Shutdown();
    controller.reset();
}

void RGBController_Tecknet::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

void RGBController_Tecknet::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    // The one LED's colour stands for any index out of range.
    const rgb_color c = zone_idx < colors.size() ? colors[zone_idx] : (colors.empty() ? 0 : colors[0]);
    controller->SetColor(RGBGetRValue(c), RGBGetGValue(c), RGBGetBValue(c));
}

void RGBController_Tecknet::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_Tecknet::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const uint8_t value = static_cast<uint8_t>(m->value);
    controller->SetMode(value, static_cast<uint8_t>(m->speed), value == MODE_OFF ? BRIGHTNESS_OFF : BRIGHTNESS_ON);
}
