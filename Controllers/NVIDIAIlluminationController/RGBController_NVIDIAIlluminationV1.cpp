#include "RGBController_NVIDIAIlluminationV1.h"

#include "RGBControllerHelpers.h"

#include <string>

namespace
{
const ModeSpec NVIDIA_ILLUMINATION_MODES[] = {
    {"Off", NVIDIA_ILLUMINATION_MODE_OFF, 0, MODE_COLORS_NONE},
    {"Direct", NVIDIA_ILLUMINATION_MODE_COLOR, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS,
     MODE_COLORS_PER_LED},
};

// The driver takes brightness as a percentage.
constexpr ModeRanges NVIDIA_ILLUMINATION_RANGES = {.brightness = {0, 100, 100}};

// A zone type the table does not know still needs a name to build the zone's.
constexpr const char* UNKNOWN_ZONE_TYPE_NAME = "Unknown";
}

RGBController_NVIDIAIlluminationV1::RGBController_NVIDIAIlluminationV1(NVIDIAIlluminationV1Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "NVIDIA";
    description = "NVIDIA Illumination RGB GPU Device";
    type        = DEVICE_TYPE_GPU;

    AppendModes(modes, NVIDIA_ILLUMINATION_MODES, NVIDIA_ILLUMINATION_RANGES);

    zone_types      = controller->GetZoneTypes();
    zone_type_names = {
        {NV_ILLUMINATION_ZONE_RGB, "RGB"},
        {NV_ILLUMINATION_ZONE_FIXED_COLOR, "FIXED COLOR"},
        {NV_ILLUMINATION_ZONE_RGBW, "RGBW"},
        {NV_ILLUMINATION_ZONE_SINGLE_COLOR, "SINGLE COLOR"},
    };
    std::vector<FixedZoneSpec> specs;
    for(size_t i = 0; i < zone_types.size(); i++)
    {
        auto        found     = zone_type_names.find(zone_types[i]);
        const char* type_name = found != zone_type_names.end() ? found->second : UNKNOWN_ZONE_TYPE_NAME;
        specs.push_back({std::to_string(i) + " - " + type_name, ZONE_TYPE_SINGLE, {{"Entire Zone", 0}}});
        zone_indices.push_back(static_cast<uint8_t>(i));
    }
    SetupFixedZones(*this, specs);

    for(size_t i = 0; i < zone_indices.size(); i++)
    {
        zones[i].colors[0] = controller->GetZoneColor(zone_indices[i]);
    }
}

RGBController_NVIDIAIlluminationV1::~RGBController_NVIDIAIlluminationV1()
{
    Shutdown();
}

void RGBController_NVIDIAIlluminationV1::SendZone(size_t zone_idx, const mode& active)
{
    NVIDIAIlluminationZoneSettings settings;
    settings.brightness = static_cast<uint8_t>(active.brightness);
    settings.color      = zones[zone_idx].colors[0];
    controller->SetZoneControl(zone_indices[zone_idx], static_cast<uint8_t>(active.value), settings);
}

void RGBController_NVIDIAIlluminationV1::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    for(size_t i = 0; i < zone_indices.size(); i++)
    {
        SendZone(i, *active);
    }
}

void RGBController_NVIDIAIlluminationV1::DeviceUpdateZoneLEDs(uint32_t zone)
{
    const mode* active = ActiveModeOf(*this);
    if(!active || zone >= zone_indices.size())
    {
        return;
    }
    SendZone(zone, *active);
}

void RGBController_NVIDIAIlluminationV1::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_NVIDIAIlluminationV1::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
