#include "RGBController_RazerKrakenV4.h"

#include "Controllers/RazerKrakenController/RazerHeadsetTable.h"
#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
enum
{
    V4_MODE_DIRECT = 0,
    V4_MODE_WAVE   = 1,
};
}

RGBController_RazerKrakenV4::RGBController_RazerKrakenV4(RazerKrakenV4Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Razer";
    description = "Razer Device";
    location    = controller->GetDeviceLocation();
    version     = controller->GetFirmwareString();
    serial      = controller->GetSerialString();
    type        = controller->GetDeviceType();

    const uint8_t max = controller->GetMaxBrightness();
    modes.push_back(MakeMode({"Direct", V4_MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}));
    modes.push_back(MakeMode({"Wave", V4_MODE_WAVE, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT},
                             {{}, {0, max, max}}));

    SetupRazerHeadsetZones(*this, controller->GetDeviceIndex(), false);
}

RGBController_RazerKrakenV4::~RGBController_RazerKrakenV4()
{
    Shutdown();
    controller.reset();
}

void RGBController_RazerKrakenV4::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || m->value != V4_MODE_DIRECT)
    {
        return;
    }
    controller->SetDirect(RazerHeadsetFrame(colors, controller->GetDeviceIndex()).data());
}

void RGBController_RazerKrakenV4::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerKrakenV4::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerKrakenV4::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m && m->value == V4_MODE_WAVE)
    {
        controller->SetModeWave();
        controller->SetBrightness(static_cast<uint8_t>(m->brightness & 0xFF));
    }
}
