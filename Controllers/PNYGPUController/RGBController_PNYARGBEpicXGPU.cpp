#include "RGBController_PNYARGBEpicXGPU.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR;

const ModeSpec EPIC_X_MODES[] = {
    {"Direct", PNYARGBEpicXGPUController::EFFECT_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", 0, 0, MODE_COLORS_NONE},
    {"Spectrum Cycle", 3, EFFECT_FLAGS, MODE_COLORS_RANDOM},
    {"Neon", 4, EFFECT_FLAGS, MODE_COLORS_RANDOM},
    {"Infinity", 7, EFFECT_FLAGS, MODE_COLORS_RANDOM},
    {"Streamer", 8, EFFECT_FLAGS, MODE_COLORS_RANDOM},
    {"Rainbow Wave", 10, EFFECT_FLAGS, MODE_COLORS_RANDOM},
};

// Speeds count down: the range is stored min above max.
constexpr ModeRanges EPIC_X_RANGES      = {.speed = {95, 0, 9}, .brightness = {0, 255, 255}};
constexpr size_t     SPECTRUM_CYCLE     = 2;
constexpr uint32_t   SPECTRUM_SPEED_MIN = 15;

constexpr uint8_t LOGO_FIRST_INDEX = 20;
constexpr uint8_t LOGO_LEDS        = 4;
constexpr uint8_t FRONT_LEDS       = 20;
constexpr uint8_t ARROW_LEDS       = 17;
constexpr uint8_t ARROW_LEDS_REAR  = 19;

// `count` LEDs "<prefix>n" from n = 0, each with `reg` as its value and
// chip index first + n.
void AppendGroup(FixedZoneSpec& zone, std::vector<uint8_t>& indices, const std::string& prefix, uint8_t count,
                 uint8_t reg, uint8_t first)
{
    zone.leds = NumberedLEDs(prefix, count, 0);
    for(uint8_t n = 0; n < count; n++)
    {
        zone.leds[n].value = reg;
        indices.push_back(static_cast<uint8_t>(first + n));
    }
}
}

RGBController_PNYARGBEpicXGPU::RGBController_PNYARGBEpicXGPU(PNYARGBEpicXGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "PNY", "PNY ARGB Epic-X GPU Device")
{
    AppendModes(modes, EPIC_X_MODES, EPIC_X_RANGES);
    modes[SPECTRUM_CYCLE].speed_min = SPECTRUM_SPEED_MIN;

    const bool rear = controller->HasRearLogo();
    std::vector<FixedZoneSpec> specs(3);
    specs[0].name = rear ? "Side Logo" : "Logo";
    specs[0].type = ZONE_TYPE_LINEAR;
    AppendGroup(specs[0], led_indices, specs[0].name + " LED ", LOGO_LEDS, PNYARGBEpicXGPUController::REG_FRONT,
                LOGO_FIRST_INDEX);
    specs[1].name = "Front";
    specs[1].type = ZONE_TYPE_LINEAR;
    AppendGroup(specs[1], led_indices, "Front LED ", FRONT_LEDS, PNYARGBEpicXGPUController::REG_FRONT, 0);
    specs[2].name = "Arrow";
    specs[2].type = ZONE_TYPE_LINEAR;
    AppendGroup(specs[2], led_indices, "Arrow LED ", rear ? ARROW_LEDS_REAR : ARROW_LEDS,
                PNYARGBEpicXGPUController::REG_ARROW, 0);
    if(rear)
    {
        specs.push_back({"Rear Logo", ZONE_TYPE_SINGLE, {{"Rear Logo LED", PNYARGBEpicXGPUController::REG_REAR_LOGO}}});
        led_indices.push_back(0);
    }
    SetupFixedZones(*this, specs);
    active_mode = 0;
}

RGBController_PNYARGBEpicXGPU::~RGBController_PNYARGBEpicXGPU()
{
    Shutdown();
}

void RGBController_PNYARGBEpicXGPU::DeviceUpdateLEDs()
{
    for(uint32_t led = 0; led < leds.size(); led++)
    {
        DeviceUpdateSingleLED(led);
    }
}

void RGBController_PNYARGBEpicXGPU::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    for(uint32_t i = 0; i < zones[zone_idx].leds_count; i++)
    {
        DeviceUpdateSingleLED(zones[zone_idx].start_idx + i);
    }
}

void RGBController_PNYARGBEpicXGPU::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size() || led_idx >= led_indices.size() || led_idx >= colors.size())
    {
        return;
    }
    controller->SetZoneLED(static_cast<uint8_t>(leds[led_idx].value), led_indices[led_idx],
                           PNYARGBEpicXGPUController::EFFECT_DIRECT, colors[led_idx]);
}

void RGBController_PNYARGBEpicXGPU::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const bool per_led    = m->color_mode == MODE_COLORS_PER_LED;
    uint8_t    brightness = per_led ? 0xFF : static_cast<uint8_t>(m->brightness);
    uint8_t    speed      = per_led ? 0 : static_cast<uint8_t>(m->speed);
    rgb_color  color      = 0;
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
    {
        color = m->colors[0];
    }
    uint8_t effect = static_cast<uint8_t>(m->value);
    controller->SetZoneMode(PNYARGBEpicXGPUController::REG_FRONT, effect, speed, brightness, 0, color);
    controller->SetZoneMode(PNYARGBEpicXGPUController::REG_ARROW, effect, speed, brightness, 0, color);
    if(controller->HasRearLogo())
    {
        controller->SetZoneMode(PNYARGBEpicXGPUController::REG_REAR_LOGO, effect, speed, brightness, 0, color);
    }
    if(per_led)
    {
        DeviceUpdateLEDs();
    }
}
