#include "RGBController_CMGD160Controller.h"

#include "Controllers/CoolerMasterController/CMDeskMonitorModes.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t OFF_VALUE = 0x06;
}

RGBController_CMGD160Controller::RGBController_CMGD160Controller(CMGD160Controller* controller_ptr)
    : CMAdapter(controller_ptr)
{
    SetIdentity(controller->GetDeviceName(), "Cooler Master", DEVICE_TYPE_ACCESSORY,
                "Cooler Master GD160 Gaming Desk Device");

    CMModes::Append(modes, CMModes::DeskMonitorModes("Spectrum Cycle", OFF_VALUE));

    std::vector<led> front = NumberedLEDs("Front LED ", CMGD160Controller::SECTION_LEDS);
    std::vector<led> back  = NumberedLEDs("Back LED ", CMGD160Controller::SECTION_LEDS);
    for(uint32_t i = 0; i < CMGD160Controller::SECTION_LEDS; i++)
    {
        front[i].value = i;
        back[i].value  = i;
    }
    SetupFixedZones(*this, {{"Front Desk", ZONE_TYPE_LINEAR, front}, {"Back Desk", ZONE_TYPE_LINEAR, back}});
    active_mode = 0;
}

RGBController_CMGD160Controller::~RGBController_CMGD160Controller()
{
    Shutdown();
}

void RGBController_CMGD160Controller::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    if(active->value == CMModes::DIRECT_VALUE)
    {
        controller->SetLedsDirect(colors, 0x07, 0x01, 0xFF, 1);
    }
    else if(active->value == CMModes::CUSTOM_VALUE)
    {
        controller->SetLedsDirect(colors, 0x10, 0x80, static_cast<uint8_t>(active->brightness & 0xFF), 0);
    }
}

void RGBController_CMGD160Controller::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active || active->value < 0x00 || active->value > OFF_VALUE || active->value == 0x05)
    {
        return;
    }
    const auto colour = CMModes::EffectColor(*active);
    controller->SetMode(static_cast<uint8_t>(active->value), static_cast<uint8_t>(active->speed & 0xFF),
                        static_cast<uint8_t>(active->brightness & 0xFF), colour.data());
}
