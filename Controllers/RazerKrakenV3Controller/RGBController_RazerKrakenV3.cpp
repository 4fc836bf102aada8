#include "RGBController_RazerKrakenV3.h"

#include "Controllers/RazerKrakenController/RazerHeadsetTable.h"
#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
enum
{
    V3_MODE_DIRECT    = 0,
    V3_MODE_WAVE      = 1,
    V3_MODE_BREATHING = 2,
};
constexpr uint16_t HYPERSENSE_PID = 0x0533;
}

RGBController_RazerKrakenV3::RGBController_RazerKrakenV3(RazerKrakenV3Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Razer";
    description = "Razer Device";
    location    = controller->GetDeviceLocation();
    version     = controller->GetFirmwareString();
    serial      = controller->GetSerialString();
    type        = controller->GetDeviceType();

    const uint8_t    max = controller->GetMaxBrightness();
    const ModeRanges ranges{{}, {0, max, max}};
    modes.push_back(MakeMode({"Wave", V3_MODE_WAVE, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT},
                             ranges));
    modes.push_back(MakeMode(
        {"Direct", V3_MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_PER_LED}, ranges));
    if(RazerHeadsetEntryAt(controller->GetDeviceIndex()).pid == HYPERSENSE_PID)
    {
        mode breathing = MakeMode(
            {"Breathing", V3_MODE_BREATHING, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 2, 1, 1},
            {});
        // No brightness control: the brightness report after it sends full.
        breathing.brightness = max;
        modes.push_back(breathing);
    }

    SetupRazerHeadsetZones(*this, controller->GetDeviceIndex());
}

RGBController_RazerKrakenV3::~RGBController_RazerKrakenV3()
{
    Shutdown();
    controller.reset();
}

void RGBController_RazerKrakenV3::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || m->value != V3_MODE_DIRECT)
    {
        return;
    }
    controller->SetDirect(RazerHeadsetFrame(colors, controller->GetDeviceIndex()).data());
}

void RGBController_RazerKrakenV3::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerKrakenV3::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerKrakenV3::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    switch(m->value)
    {
    case V3_MODE_DIRECT:
        controller->SetModeDirect();
        break;
    case V3_MODE_WAVE:
        controller->SetModeWave();
        break;
    case V3_MODE_BREATHING:
        controller->SetModeBreathing(m->colors);
        break;
    default:
        return;
    }
    controller->SetBrightness(static_cast<uint8_t>(m->brightness & 0xFF));
}
