#include "RGBController_MSIMotherboard185.h"

#include "RGBControllerHelpers.h"

#include <utility>

namespace
{
// Resizable when the board colours them as one zone.
constexpr unsigned ZONE_REPORT_HEADER_MAX_LEDS = 30;
}

RGBController_MSIMotherboard185::RGBController_MSIMotherboard185(
    std::unique_ptr<MSIMotherboard185Controller> controller_ptr)
    : controller(std::move(controller_ptr))
{
    SetMSIDeviceFields(*this, *controller, "MSI Mystic Light Device (185-byte)");

    descriptors         = MSIZoneDescriptors(MSI_GEN_185, controller->GetZoneList());
    last_resizable_zone = 0;
    modes               = MSIMotherboardModes(MSI_GEN_185, controller->GetPerLedKind() != MSI_PER_LED_NONE);
    SetupZones();

    active_mode = ModeIndexOfValue(modes, controller->GetActiveModeCode(), 0);
}

RGBController_MSIMotherboard185::~RGBController_MSIMotherboard185()
{
    Shutdown();
    descriptors.clear();
    controller.reset();
}

void RGBController_MSIMotherboard185::SetupZones()
{
    MSIHeaderZoneRules rules;
    rules.resizable = [](int code) {
        return code >= MSIZoneRecord::ZONE_JRAINBOW1 && code <= MSIZoneRecord::ZONE_JCORSAIR;
    };
    rules.led_count        = [this](int code) { return controller->GetZoneLedCount(code); };
    rules.set_led_count    = [this](int code, unsigned count) { controller->SetZoneLedCount(code, count); };
    rules.effects_only     = controller->GetPerLedKind() == MSI_PER_LED_ZONE_REPORT;
    rules.effects_only_max = ZONE_REPORT_HEADER_MAX_LEDS;
    last_resizable_zone    = SetupMSIHeaderZones(zones, leds, descriptors, rules);
    SetupColors();
}

void RGBController_MSIMotherboard185::ReadBackZoneState()
{
    if(controller->GetActiveModeCode() == MSI_DIRECT_MODE_CODE)
    {
        return;
    }
    ReadBackMSIZoneState(*this, descriptors, [this](int code) { return controller->GetZoneState(code); });
}



void RGBController_MSIMotherboard185::EnterDirectIfNeeded()
{
    const mode* m = MSIActiveMode(*this);
    if(m && m->value == MSI_DIRECT_MODE_CODE && !controller->IsDirectMode())
    {
        controller->SetDirectMode(true);
    }
}

void RGBController_MSIMotherboard185::UpdateLed(std::size_t zone_idx, uint32_t led_idx)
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
        controller->SetLedColor(code, led_idx, color);
        return;
    }
    // Outside direct mode the first LED's colour stands for the zone.
    if(led_idx != 0)
    {
        return;
    }
    SetMSIZoneEffect(*controller, code, *m, color);
}

void RGBController_MSIMotherboard185::UpdateZone(std::size_t zone_idx)
{
    ForEachLedLastFirst(*this, zone_idx, [this](std::size_t z, uint32_t i) { UpdateLed(z, i); });
}

void RGBController_MSIMotherboard185::DeviceUpdateLEDs()
{
    EnterDirectIfNeeded();
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        UpdateZone(z);
    }
    controller->SendUpdate(MSISaveFlag(*this));
}

void RGBController_MSIMotherboard185::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    EnterDirectIfNeeded();
    UpdateZone(zone_idx);
    controller->SendUpdate(MSISaveFlag(*this));
}

void RGBController_MSIMotherboard185::DeviceUpdateSingleLED(uint32_t led_idx)
{
    EnterDirectIfNeeded();
    if(auto found = FindMSILedZone(*this, descriptors, led_idx, controller->GetDeviceName()))
    {
        UpdateLed(found->first, found->second);
        controller->SendUpdate(MSISaveFlag(*this));
    }
}

void RGBController_MSIMotherboard185::DeviceUpdateMode()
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

void RGBController_MSIMotherboard185::DeviceSaveMode()
{
    controller->SendUpdate(true);
}

void RGBController_MSIMotherboard185::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || zone_idx >= descriptors.size())
    {
        return;
    }
    SetupZones();
    if(last_resizable_zone == descriptors[zone_idx].code)
    {
        ReadBackZoneState();
        last_resizable_zone = 0;
    }
}
