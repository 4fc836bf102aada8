#include "RGBController_MSIMotherboard185.h"

#include "LogManager.h"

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
    name        = controller->GetDeviceName();
    vendor      = "MSI";
    type        = DEVICE_TYPE_MOTHERBOARD;
    description = "MSI Mystic Light Device (185-byte)";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    descriptors         = MSIZoneDescriptors(MSI_GEN_185, controller->GetZoneList());
    last_resizable_zone = 0;
    modes               = MSIMotherboardModes(MSI_GEN_185, controller->GetPerLedKind() != MSI_PER_LED_NONE);
    SetupZones();

    int active  = FindModeByCode(modes, controller->GetActiveModeCode());
    active_mode = active < 0 ? 0 : active;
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
    for(std::size_t z = 0; z < zones.size() && z < descriptors.size(); z++)
    {
        std::optional<MSIZoneRecord::ZoneState> state = controller->GetZoneState(descriptors[z].code);
        if(!state || !zones[z].colors)
        {
            continue;
        }
        for(uint32_t i = 0; i < GetLEDsInZoneUnlocked(static_cast<uint32_t>(z)); i++)
        {
            zones[z].colors[i] = FromMSIColor(state->color1);
        }
    }
    if(descriptors.empty())
    {
        return;
    }
    if(std::optional<MSIZoneRecord::ZoneState> first = controller->GetZoneState(descriptors.front().code))
    {
        ApplyZoneStateToModes(modes, *first);
    }
}

const mode* RGBController_MSIMotherboard185::ActiveMode() const
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return nullptr;
    }
    return &modes[static_cast<std::size_t>(active_mode)];
}

bool RGBController_MSIMotherboard185::SaveFlag() const
{
    const mode* m = ActiveMode();
    return m && (m->flags & MSI_SAVE_FLAG);
}

void RGBController_MSIMotherboard185::EnterDirectIfNeeded()
{
    const mode* m = ActiveMode();
    if(m && m->value == MSI_DIRECT_MODE_CODE && !controller->IsDirectMode())
    {
        controller->SetDirectMode(true);
    }
}

void RGBController_MSIMotherboard185::UpdateLed(std::size_t zone_idx, uint32_t led_idx)
{
    const zone& z = zones[zone_idx];
    const mode* m = ActiveMode();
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
    controller->SetZoneMode(code, static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                            static_cast<uint8_t>(m->brightness), m->color_mode == MODE_COLORS_RANDOM);
    controller->SetZoneColors(code, color, color);
}

void RGBController_MSIMotherboard185::UpdateZone(std::size_t zone_idx)
{
    for(uint32_t i = GetLEDsInZoneUnlocked(static_cast<uint32_t>(zone_idx)); i > 0; i--)
    {
        UpdateLed(zone_idx, i - 1);
    }
}

void RGBController_MSIMotherboard185::DeviceUpdateLEDs()
{
    EnterDirectIfNeeded();
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        UpdateZone(z);
    }
    controller->SendUpdate(SaveFlag());
}

void RGBController_MSIMotherboard185::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    EnterDirectIfNeeded();
    UpdateZone(zone_idx);
    controller->SendUpdate(SaveFlag());
}

void RGBController_MSIMotherboard185::DeviceUpdateSingleLED(uint32_t led_idx)
{
    EnterDirectIfNeeded();
    if(led_idx >= leds.size())
    {
        return;
    }
    uint32_t code = leds[led_idx].value;
    for(std::size_t z = 0; z < descriptors.size() && z < zones.size(); z++)
    {
        if(static_cast<uint32_t>(descriptors[z].code) == code)
        {
            if(led_idx >= zones[z].start_idx)
            {
                UpdateLed(z, led_idx - zones[z].start_idx);
            }
            controller->SendUpdate(SaveFlag());
            return;
        }
    }
    LOG_DEBUG("[%s]: could not find zone for type %d", controller->GetDeviceName().c_str(), static_cast<int>(code));
}

void RGBController_MSIMotherboard185::DeviceUpdateMode()
{
    const mode* m = ActiveMode();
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
