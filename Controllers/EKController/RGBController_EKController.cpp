#include "RGBController_EKController.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr ModeRanges EK_RANGES{.speed = {0, EKController::MAX_SPEED, 4}};

constexpr uint32_t SPEED   = MODE_FLAG_HAS_SPEED;
constexpr uint32_t PER_LED = MODE_FLAG_HAS_PER_LED_COLOR;

// name, value, flags, colour mode. "Alternating" takes the LED colour
// although its flags do not say so.
constexpr ModeSpec EK_MODES[] = {
    {"Static",           0, PER_LED,         MODE_COLORS_PER_LED},
    {"Breathing",        1, SPEED | PER_LED, MODE_COLORS_PER_LED},
    {"Fading",           2, SPEED,           MODE_COLORS_NONE},
    {"Marquee",          3, SPEED | PER_LED, MODE_COLORS_PER_LED},
    {"Covering Marquee", 4, SPEED,           MODE_COLORS_NONE},
    {"Pulse",            5, SPEED | PER_LED, MODE_COLORS_PER_LED},
    {"Spectrum_Wave",    6, SPEED,           MODE_COLORS_NONE},
    {"Alternating",      7, SPEED,           MODE_COLORS_PER_LED},
    {"Candle",           8, SPEED | PER_LED, MODE_COLORS_PER_LED},
};
}

RGBController_EKController::RGBController_EKController(EKController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "EK";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = controller->GetDeviceName();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, EK_MODES, EK_RANGES);
    SetupZones();
}

RGBController_EKController::~RGBController_EKController()
{
    Shutdown();
    controller.reset();
}

void RGBController_EKController::SetupZones()
{
    SetupFixedZones(*this, {{"Loop Connect", ZONE_TYPE_SINGLE, {{"EK LED", 0}}}});
}

void RGBController_EKController::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

void RGBController_EKController::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= colors.size())
    {
        return;
    }
    const rgb_color c = colors[zone_idx];
    controller->SetColor(RedByte(c), GreenByte(c), BlueByte(c));
}

void RGBController_EKController::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_EKController::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed));
}
