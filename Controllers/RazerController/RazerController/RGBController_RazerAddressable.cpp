#include "RGBController_RazerAddressable.h"

#include "RGBControllerHelpers.h"
#include "RazerModeCommands.h"

#include <algorithm>

namespace
{
constexpr uint32_t CHANNEL_LEDS = 80;
}

RGBController_RazerAddressable::RGBController_RazerAddressable(RazerController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Razer";
    type        = controller->GetDeviceType();
    description = "Razer Addressable Device";
    location    = controller->GetDeviceLocation();
    version     = controller->GetFirmwareString();
    serial      = controller->GetSerialString();

    const ModeRanges ranges = {.brightness = {.min = 0, .max = 255, .value = 255}};
    AppendRazerCommonModes(modes, ranges, true, controller->SupportsWave());
    if(controller->SupportsReactive())
    {
        modes.push_back(
            MakeMode({"Reactive", RAZER_MODE_REACTIVE, RAZER_FLAGS_COLOR, MODE_COLORS_MODE_SPECIFIC}, ranges));
    }

    SetupZones();
}

RGBController_RazerAddressable::~RGBController_RazerAddressable()
{
    Shutdown();
    controller.reset();
}

void RGBController_RazerAddressable::SetupZones()
{
    const RazerDeviceTableEntry& entry = RazerDeviceTable[controller->GetDeviceIndex()];

    std::vector<const RazerZoneEntry*> records;
    for(const RazerZoneEntry* record : entry.zones)
    {
        if(record == nullptr || records.size() == RAZER_ADDRESSABLE_CHANNELS)
        {
            break;
        }
        records.push_back(record);
    }

    // Sizes the user set are held to what one channel's frame carries.
    std::vector<LinearZoneSpec> specs;
    for(const RazerZoneEntry* record : records)
    {
        specs.push_back({.name = record->name, .leds_min = 0, .leds_max = record->rows * record->columns});
    }
    SetupLinearZones(*this, specs);

    for(std::size_t i = 0; i < records.size(); i++)
    {
        zone& z = zones[i];
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
        {
            z.type = records[i]->zone_type;
        }
        if(z.type == ZONE_TYPE_MATRIX && !(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
        {
            z.matrix_map = RazerNumberedMatrix(records[i]->rows, records[i]->columns);
        }
    }
}

void RGBController_RazerAddressable::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    uint8_t counts[RAZER_ADDRESSABLE_CHANNELS] = {};
    for(std::size_t i = 0; i < zones.size() && i < RAZER_ADDRESSABLE_CHANNELS; i++)
    {
        counts[i] = static_cast<uint8_t>(std::min(zones[i].leds_count, CHANNEL_LEDS));
    }
    controller->SetAddressableZoneSizes(counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]);
    SetupZones();
}

void RGBController_RazerAddressable::DeviceUpdateLEDs()
{
    // Positions of a channel beyond its zone's LEDs go out black.
    std::vector<rgb_color> frame(RAZER_ADDRESSABLE_CHANNELS * CHANNEL_LEDS, 0);
    for(std::size_t i = 0; i < zones.size() && i < RAZER_ADDRESSABLE_CHANNELS; i++)
    {
        const zone& z = zones[i];
        if(z.colors != nullptr)
        {
            std::copy_n(z.colors, std::min(z.leds_count, CHANNEL_LEDS), frame.begin() + i * CHANNEL_LEDS);
        }
    }
    controller->SetDirect(frame);
}

void RGBController_RazerAddressable::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerAddressable::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerAddressable::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m == nullptr)
    {
        return;
    }
    if(m->value == RAZER_MODE_DIRECT)
    {
        DeviceUpdateLEDs();
    }
    SendRazerMode(*controller, *m, RAZER_MODE_WAVE);
}
