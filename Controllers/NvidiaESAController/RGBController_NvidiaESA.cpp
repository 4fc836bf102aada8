#include "RGBController_NvidiaESA.h"

#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
// In report order: area i goes out with report id 0x42 + i.
const char* const AREAS[] = {"Front Drive Bays", "Front USB", "Rear", "Internal", "Front Audio"};
}

RGBController_NvidiaESA::RGBController_NvidiaESA(NvidiaESAController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "NVIDIA";
    type        = DEVICE_TYPE_CASE;
    description = "Nvidia ESA USB Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes,
                std::vector<ModeSpec>{
                    {"Static", 0, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_PER_LED}},
                {});
    SetupZones();
}

RGBController_NvidiaESA::~RGBController_NvidiaESA()
{
    Shutdown();
    controller.reset();
}

void RGBController_NvidiaESA::SetupZones()
{
    std::vector<FixedZoneSpec> specs;
    for(const char* area : AREAS)
    {
        specs.push_back({area, ZONE_TYPE_LINEAR, {{"LED", 0}}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_NvidiaESA::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_NvidiaESA::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || zones[zone_idx].start_idx >= colors.size())
    {
        return;
    }
    controller->SetZoneColor(static_cast<uint8_t>(zone_idx), colors[zones[zone_idx].start_idx]);
}

// Every area holds one LED, so LED i is area i.
void RGBController_NvidiaESA::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_NvidiaESA::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
