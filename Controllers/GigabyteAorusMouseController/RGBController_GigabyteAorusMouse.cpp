#include "RGBController_GigabyteAorusMouse.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t VALUE_DIRECT  = 0;
constexpr uint8_t DIRECT_EFFECT = 1;    // Direct starts as a static effect in the LED's colour

constexpr ModeRange SPEED = {22, 0, 11};

const SpeedModeSpec MODES[] = {
    {{"Direct", VALUE_DIRECT, 0x30, MODE_COLORS_PER_LED}, {}},
    {{"Static", 1, 0x50, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1, 0}, {}},
    {{"Breathing", 2, 0x51, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1, 0}, SPEED},
    {{"Spectrum Cycle", 3, 0x11, MODE_COLORS_NONE}, SPEED},
    {{"Flashing", 4, 0x51, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1, 0}, SPEED},
    {{"Double Flash", 5, 0x51, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1, 0}, SPEED},
    {{"Off", 1, 0, MODE_COLORS_NONE}, {}},
};
}

RGBController_GigabyteAorusMouse::RGBController_GigabyteAorusMouse(GigabyteAorusMouseController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_MOUSE;
    description = "Gigabyte Mouse Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetVersion();

    AppendModes(modes, MODES, {0, 100, 100});
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, {{"LED 1", 0}}}});
}

RGBController_GigabyteAorusMouse::~RGBController_GigabyteAorusMouse()
{
    Shutdown();
    controller.reset();
}

void RGBController_GigabyteAorusMouse::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetDirect(colors[0]);
    }
}

void RGBController_GigabyteAorusMouse::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_GigabyteAorusMouse::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_GigabyteAorusMouse::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.empty())
    {
        return;
    }
    const uint8_t brightness = static_cast<uint8_t>(m->brightness);
    if(m->value == VALUE_DIRECT)
    {
        controller->SetMode(colors[0], DIRECT_EFFECT, brightness, 0);
        return;
    }
    const rgb_color c = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    controller->SetMode(c, static_cast<uint8_t>(m->value & 0xFF), brightness, static_cast<uint8_t>(m->speed));
}
