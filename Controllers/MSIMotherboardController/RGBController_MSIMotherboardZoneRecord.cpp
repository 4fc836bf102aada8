#include "RGBController_MSIMotherboardZoneRecord.h"

#include "RGBControllerHelpers.h"

#include <utility>

RGBController_MSIMotherboardZoneRecord::RGBController_MSIMotherboardZoneRecord(
    std::unique_ptr<MSIMotherboardZoneRecordController> controller_ptr, MSIGeneration generation,
    const char* description_text)
    : controller(std::move(controller_ptr))
{
    SetMSIDeviceFields(*this, *controller, description_text);

    descriptors = MSIZoneDescriptors(generation, controller->GetZoneList());
    modes       = MSIMotherboardModes(generation);
    SetupZones();

    active_mode = ModeIndexOfValue(modes, controller->GetOnboardModeCode(), 0);
    ReadBackZoneState();
}

RGBController_MSIMotherboardZoneRecord::~RGBController_MSIMotherboardZoneRecord()
{
    Shutdown();
    descriptors.clear();
    controller.reset();
}

void RGBController_MSIMotherboardZoneRecord::SetupZones()
{
    for(const MSIZoneDescriptor& d : descriptors)
    {
        zone z;
        z.name       = d.name;
        z.leds_count = d.code == MSIZoneRecord::ZONE_ONBOARD ? controller->GetOnboardLedCount() : 1;
        z.leds_min   = z.leds_count;
        z.leds_max   = z.leds_count;
        z.type       = z.leds_count == 1 ? ZONE_TYPE_SINGLE : ZONE_TYPE_LINEAR;
        zones.push_back(z);
        for(uint32_t i = 0; i < z.leds_count; i++)
        {
            led l;
            l.name  = z.name + " LED " + (z.leds_count > 1 ? std::to_string(i + 1) : std::string());
            l.value = static_cast<uint32_t>(d.code) + i;
            leds.push_back(l);
        }
    }
    SetupColors();
}

void RGBController_MSIMotherboardZoneRecord::ReadBackZoneState()
{
    ReadBackMSIZoneState(*this, descriptors, [this](int code) { return controller->GetZoneState(code); });
}



void RGBController_MSIMotherboardZoneRecord::UpdateLed(std::size_t zone_idx, uint32_t led_idx)
{
    const zone& z = zones[zone_idx];
    const mode* m = MSIActiveMode(*this);
    if(!z.colors || !z.leds || led_idx >= GetLEDsInZoneUnlocked(static_cast<uint32_t>(zone_idx)) || !m)
    {
        return;
    }
    MSIZoneRecord::Color color = ToMSIColor(z.colors[led_idx]);
    int                  code  = static_cast<int>(z.leds[led_idx].value);
    if(controller->IsDirectMode())
    {
        controller->SetDirectColor(code, color);
        return;
    }
    SetMSIZoneEffect(*controller, code, *m, color);
}

void RGBController_MSIMotherboardZoneRecord::UpdateZone(std::size_t zone_idx)
{
    ForEachLedLastFirst(*this, zone_idx, [this](std::size_t z, uint32_t i) { UpdateLed(z, i); });
}

void RGBController_MSIMotherboardZoneRecord::DeviceUpdateLEDs()
{
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        UpdateZone(z);
    }
    controller->SendUpdate(MSISaveFlag(*this));
}

void RGBController_MSIMotherboardZoneRecord::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    UpdateZone(zone_idx);
    controller->SendUpdate(MSISaveFlag(*this));
}

void RGBController_MSIMotherboardZoneRecord::DeviceUpdateSingleLED(uint32_t led_idx)
{
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        uint32_t count = GetLEDsInZoneUnlocked(static_cast<uint32_t>(z));
        if(led_idx >= zones[z].start_idx && led_idx - zones[z].start_idx < count)
        {
            UpdateLed(z, led_idx - zones[z].start_idx);
            controller->SendUpdate(MSISaveFlag(*this));
            return;
        }
    }
}

// On the 162-byte generation no mode carries the direct code, so this is a
// plain LED update there.
void RGBController_MSIMotherboardZoneRecord::DeviceUpdateMode()
{
    const mode* m = MSIActiveMode(*this);
    if(m && m->value == MSI_DIRECT_MODE_CODE)
    {
        controller->SetDirectMode(true);
        return;
    }
    controller->SetDirectMode(false);
    DeviceUpdateLEDs();
}

void RGBController_MSIMotherboardZoneRecord::DeviceSaveMode()
{
    controller->SendUpdate(true);
}
