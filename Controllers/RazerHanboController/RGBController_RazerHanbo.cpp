#include "RGBController_RazerHanbo.h"

#include "Controllers/RazerKrakenController/RazerHeadsetTable.h"
#include "RGBControllerHelpers.h"

namespace
{
enum
{
    HANBO_MODE_DIRECT   = 0,
    HANBO_MODE_OFF      = 1,
    HANBO_MODE_SPECTRUM = 2,
};
constexpr uint32_t HANBO_ZONES = 4;
}

RGBController_RazerHanbo::RGBController_RazerHanbo(RazerHanboController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Razer";
    description = "Razer Hanbo Device";
    location    = controller->GetDeviceLocation();
    version     = controller->GetFirmwareString();
    serial      = controller->GetSerialString();
    type        = controller->GetDeviceType();

    mode direct           = MakeMode({"Direct", HANBO_MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {});
    direct.brightness_min = 0;
    direct.brightness_max = 100;
    direct.brightness     = 50;
    modes.push_back(direct);
    modes.push_back(MakeMode({"Off", HANBO_MODE_OFF, 0, MODE_COLORS_NONE}, {}));
    modes.push_back(MakeMode({"Spectrum Cycle", HANBO_MODE_SPECTRUM, 0, MODE_COLORS_NONE}, {}));

    SetupRazerHeadsetZones(*this, controller->GetDeviceIndex());
}

RGBController_RazerHanbo::~RGBController_RazerHanbo()
{
    Shutdown();
    controller.reset();
}

void RGBController_RazerHanbo::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < HANBO_ZONES; i++)
    {
        DeviceUpdateZoneLEDs(i);
    }
}

void RGBController_RazerHanbo::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        controller->SetZoneLEDs(static_cast<int>(zone_idx), &zones[zone_idx]);
    }
}

void RGBController_RazerHanbo::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerHanbo::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    switch(m->value)
    {
    case HANBO_MODE_OFF:
        controller->SetModeOff();
        break;
    case HANBO_MODE_SPECTRUM:
        controller->SetModeSpectrumCycle();
        break;
    case HANBO_MODE_DIRECT:
        if(last_mode_value != HANBO_MODE_DIRECT)
        {
            controller->SetModeDirect();
        }
        break;
    default:
        break;
    }
    last_mode_value = m->value;
}
