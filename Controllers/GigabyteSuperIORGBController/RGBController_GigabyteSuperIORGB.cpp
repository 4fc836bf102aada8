#include "RGBController_GigabyteSuperIORGB.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t PER_LED = MODE_FLAG_HAS_PER_LED_COLOR;

// "Direct" and "Static" write the same registers.
const ModeSpec MODES[] = {
    {"Direct", 0, PER_LED, MODE_COLORS_PER_LED},   {"Static", 0, PER_LED, MODE_COLORS_PER_LED},
    {"Rainbow", 1, PER_LED, MODE_COLORS_PER_LED},  {"Breathing", 2, PER_LED, MODE_COLORS_PER_LED},
    {"Flashing", 3, PER_LED, MODE_COLORS_PER_LED},
};
}

RGBController_GigabyteSuperIORGB::RGBController_GigabyteSuperIORGB(GigabyteSuperIORGBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_MOTHERBOARD;
    description = "Gigabyte SuperIO RGB Device";
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, {});
    SetupZones();
}

RGBController_GigabyteSuperIORGB::~RGBController_GigabyteSuperIORGB()
{
    Shutdown();
    controller.reset();
}

void RGBController_GigabyteSuperIORGB::SetupZones()
{
    SetupFixedZones(*this, {{"Gigabyte Zone", ZONE_TYPE_SINGLE, {led{"LED_C1", 0}}}});
}

void RGBController_GigabyteSuperIORGB::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SetColor(RedByte(colors[0]), GreenByte(colors[0]), BlueByte(colors[0]));
}

void RGBController_GigabyteSuperIORGB::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_GigabyteSuperIORGB::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_GigabyteSuperIORGB::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        controller->SetMode(static_cast<uint32_t>(m->value));
    }
}
