/*
 * Presents one 761-byte board as an RGBController and owns the protocol object that talks to it.
 * SetupZones() turns the controller's zone codes into zones and LEDs, with the header code stored
 * as each LED's value. Colour updates then go down from device to zone to LED, and one
 * SendUpdate() follows once the colours are handed over. The zones must be built first, because
 * UpdateLed() reads LED and colour pointers from them.
 */
#include "RGBController_MSIMotherboard761.h"

#include "RGBControllerHelpers.h"

#include <utility>

using Code = MSIMotherboard761Controller::ZoneCode;

RGBController_MSIMotherboard761::RGBController_MSIMotherboard761(
    std::unique_ptr<MSIMotherboard761Controller> controller_ptr)
    : controller(std::move(controller_ptr))
{
    SetMSIDeviceFields(*this, *controller, "MSI Mystic Light Device (761-byte)");

    // SetupZones() walks the descriptors, so they have to be filled before it runs.
    descriptors         = MSIZoneDescriptors(MSI_GEN_761, controller->GetZoneList());
    last_resizable_zone = 0;
    modes               = MSIMotherboardModes(MSI_GEN_761);
    SetupZones();

    active_mode = ModeIndexOfValue(modes, controller->GetActiveModeCode(), 0);
}

RGBController_MSIMotherboard761::~RGBController_MSIMotherboard761()
{
    // Must come first: the base destructor runs only after this class's members are gone, while
    // here the overrides, descriptors and controller still exist.
    Shutdown();
    descriptors.clear();
    controller.reset();
}

void RGBController_MSIMotherboard761::SetupZones()
{
    MSIHeaderZoneRules rules;
    rules.resizable     = [](int code) { return code >= Code::ZONE_JAF && code <= Code::ZONE_JARGB3; };
    rules.led_count     = [this](int code) { return controller->GetZoneLedCount(code); };
    rules.set_led_count = [this](int code, unsigned count) { controller->SetZoneLedCount(code, count); };
    last_resizable_zone = SetupMSIHeaderZones(zones, leds, descriptors, rules);
    // Goes out after SetupMSIHeaderZones() has passed every zone's final LED count to the
    // controller.
    controller->SendConfiguration();
    SetupColors();
}

void RGBController_MSIMotherboard761::UpdateLed(std::size_t zone_idx, uint32_t led_idx)
{
    const zone& z = zones[zone_idx];
    // A zone without LEDs may have null pointers, and an index past its end must not be read.
    if(!z.colors || !z.leds || led_idx >= GetLEDsInZoneUnlocked(static_cast<uint32_t>(zone_idx)))
    {
        return;
    }
    controller->SetLedColor(static_cast<int>(z.leds[led_idx].value), led_idx, ToMSIColor(z.colors[led_idx]));
}

void RGBController_MSIMotherboard761::UpdateZone(std::size_t zone_idx)
{
    ForEachLedLastFirst(*this, zone_idx, [this](std::size_t z, uint32_t i) { UpdateLed(z, i); });
}

void RGBController_MSIMotherboard761::DeviceUpdateLEDs()
{
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        UpdateZone(z);
    }
    controller->SendUpdate();
}

void RGBController_MSIMotherboard761::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    UpdateZone(zone_idx);
    controller->SendUpdate();
}

void RGBController_MSIMotherboard761::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(auto found = FindMSILedZone(*this, descriptors, led_idx, controller->GetDeviceName()))
    {
        UpdateLed(found->first, found->second);
        controller->SendUpdate();
    }
}

void RGBController_MSIMotherboard761::DeviceUpdateMode()
{
    const mode* m = MSIActiveMode(*this);
    // The mode table gives this generation only "Direct" (code 100), so a valid active mode
    // returns here.
    if(m && m->value == MSI_DIRECT_MODE_CODE)
    {
        return;
    }
    DeviceUpdateLEDs();
}

void RGBController_MSIMotherboard761::DeviceSaveMode()
{
    controller->SendUpdate();
}

// Read-back after a resize stops at once on this generation: it is always in direct mode.
void RGBController_MSIMotherboard761::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || zone_idx >= descriptors.size())
    {
        return;
    }
    SetupZones();
    // The field holds a header code, so it is compared with the descriptor's code and not with
    // zone_idx.
    if(last_resizable_zone == descriptors[zone_idx].code)
    {
        last_resizable_zone = 0;
    }
}
