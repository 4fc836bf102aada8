#include "RGBController_HPOmen30L.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t ANIMATED = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t LIT      = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;

const ModeSpec MODES[] = {
    {"Direct", 4, LIT, MODE_COLORS_PER_LED},
    {"Static", 1, LIT, MODE_COLORS_PER_LED},
    {"Off", 5, 0, MODE_COLORS_NONE},
    {"Breathing", 6, ANIMATED, MODE_COLORS_MODE_SPECIFIC, 0, 6, 4, 1},
    {"Color Cycle", 7, ANIMATED, MODE_COLORS_MODE_SPECIFIC, 0, 6, 4, 1},
    {"Blinking", 8, ANIMATED, MODE_COLORS_MODE_SPECIFIC, 0, 6, 4, 1},
    {"Wave", 9, ANIMATED, MODE_COLORS_MODE_SPECIFIC, 0, 6, 6, 6},
    {"Radial", 10, ANIMATED, MODE_COLORS_MODE_SPECIFIC, 0, 6, 4, 1},
};
const ModeRanges RANGES = {.speed = {1, 3, 2}, .brightness = {0, 100, 100}};

struct ZoneName
{
    const char* zone;
    const char* led;
};
const ZoneName ZONES[] = {
    {"Omen Logo", "Logo LED"},          {"Light Bar", "Bar LED"},
    {"Front Fan", "Fan LED"},           {"CPU Cooler", "CPU LED"},
    {"Front Bottom Fan", "Bottom Fan LED"}, {"Front Middle Fan", "Middle Fan LED"},
    {"Front Top Fan", "Top Fan LED"},
};

bool TakesDeviceColors(int32_t value)
{
    return value == 1 || value == 4 || value == 5;
}
}

RGBController_HPOmen30L::RGBController_HPOmen30L(HPOmen30LController* controller_ptr) : controller(controller_ptr)
{
    name        = "HP Omen 30L";
    vendor      = "HP";
    description = "HP Omen 30L Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_MOTHERBOARD;

    AppendModes(modes, MODES, RANGES);

    std::vector<FixedZoneSpec> zone_specs;
    for(const ZoneName& z : ZONES)
    {
        led l;
        l.name = z.led;
        zone_specs.push_back({z.zone, ZONE_TYPE_SINGLE, {l}});
    }
    SetupFixedZones(*this, zone_specs);
}

RGBController_HPOmen30L::~RGBController_HPOmen30L()
{
    Shutdown();
    controller.reset();
}

void RGBController_HPOmen30L::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    for(std::size_t i = 0; i < HPOmen30LController::ZONE_COUNT; i++)
    {
        controller->SetZoneColors(i, TakesDeviceColors(m->value) ? std::span<const rgb_color>(colors)
                                                                 : std::span<const rgb_color>(m->colors));
    }
}

void RGBController_HPOmen30L::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    controller->SetZoneColors(zone_idx, colors);
}

void RGBController_HPOmen30L::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_HPOmen30L::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    for(std::size_t i = 0; i < HPOmen30LController::ZONE_COUNT; i++)
    {
        controller->SetZoneMode(i, static_cast<uint32_t>(m->value), m->speed, m->brightness);
    }
    DeviceUpdateLEDs();
}
