#include "RGBController_CMMonitorController.h"

#include "Controllers/CoolerMasterController/CMDeskMonitorModes.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t MONITOR_LEDS = 47;
}

RGBController_CMMonitorController::RGBController_CMMonitorController(CMMonitorController* controller_ptr)
    : CMAdapter(controller_ptr)
{
    SetIdentity(controller->GetDeviceName(), "CoolerMaster", DEVICE_TYPE_MONITOR, "CoolerMaster Monitor Device");

    // "Off" shares the spectrum value: at speed and brightness 0 it is dark.
    CMModes::Append(modes, CMModes::DeskMonitorModes("Spectrum cycle", 0x00));

    std::vector<led> leds = NumberedLEDs("", MONITOR_LEDS);
    for(uint32_t i = 0; i < MONITOR_LEDS; i++)
    {
        leds[i].value = i;
    }
    SetupFixedZones(*this, {{"Monitor", ZONE_TYPE_LINEAR, leds}});
    active_mode = 0;
}

RGBController_CMMonitorController::~RGBController_CMMonitorController()
{
    Shutdown();
}

void RGBController_CMMonitorController::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    if(active->value == CMModes::DIRECT_VALUE)
    {
        controller->SendDirect(colors);
    }
    else if(active->value == CMModes::CUSTOM_VALUE)
    {
        controller->SendCustom(colors, static_cast<uint8_t>(active->brightness & 0xFF));
    }
}

void RGBController_CMMonitorController::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    if(active->value == CMModes::CUSTOM_VALUE)
    {
        DeviceUpdateLEDs();
        return;
    }
    if(active->value < 0x00 || active->value > 0x06 || active->value == 0x05)
    {
        return;
    }
    const auto colour = CMModes::EffectColor(*active);
    controller->SetMode(static_cast<uint8_t>(active->value), colour.data(), static_cast<uint8_t>(active->speed & 0xFF),
                        static_cast<uint8_t>(active->brightness & 0xFF));
}
