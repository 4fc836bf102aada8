#include "RGBController_SRGBmodsPico.h"

#include "RGBControllerHelpers.h"
#include "SRGBmodsCommon.h"

namespace
{
constexpr int32_t DIRECT_MODE_VALUE = 0xFFFF;
}

RGBController_SRGBmodsPico::RGBController_SRGBmodsPico(SRGBmodsPicoController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = SRGBMODS_VENDOR;
    description = "SRGBmods Pico LED Controller Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    type        = DEVICE_TYPE_LEDSTRIP;

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupSRGBmodsZones(*this, SRGBmodsPicoController::HEADER_COUNT, SRGBmodsPicoController::MAX_LEDS_PER_HEADER,
                       &led_zones);
}

RGBController_SRGBmodsPico::~RGBController_SRGBmodsPico()
{
    Shutdown();
    controller.reset();
}

void RGBController_SRGBmodsPico::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupSRGBmodsZones(*this, SRGBmodsPicoController::HEADER_COUNT, SRGBmodsPicoController::MAX_LEDS_PER_HEADER,
                           &led_zones);
    }
}

void RGBController_SRGBmodsPico::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_SRGBmodsPico::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || zones[zone_idx].leds_count == 0 || !zones[zone_idx].colors)
    {
        return;
    }
    controller->SetChannelLEDs(zone_idx, zones[zone_idx].colors, zones[zone_idx].leds_count);
}

void RGBController_SRGBmodsPico::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < led_zones.size())
    {
        DeviceUpdateZoneLEDs(led_zones[led_idx]);
    }
}

void RGBController_SRGBmodsPico::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
