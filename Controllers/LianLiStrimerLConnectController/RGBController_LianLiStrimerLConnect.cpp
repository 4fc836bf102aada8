#include "RGBController_LianLiStrimerLConnect.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
constexpr uint32_t ATX_STRIPS     = 6;
constexpr uint32_t ATX_STRIP_LEDS = 20;
constexpr uint32_t GPU_STRIPS     = 6;
constexpr uint32_t GPU_STRIP_LEDS = 27;

constexpr uint32_t SPEED_BRIGHTNESS          = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t SPEED_BRIGHTNESS_DIR      = SPEED_BRIGHTNESS | MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t SPEED_BRIGHTNESS_COLORS   = SPEED_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t SPEED_BRIGHTNESS_DIR_COLORS = SPEED_BRIGHTNESS_DIR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// A mode with `n` mode colours, all black to start with.
constexpr ModeSpec Mode(const char* name, int32_t value, uint32_t flags, uint32_t color_mode, uint32_t n = 0)
{
    return {name, value, flags, color_mode, MODE_DIRECTION_LEFT, n, n, n, true};
}

// "Off" and "Direct" have neither speed nor brightness (Direct's speed range is 0-0).
const ModeSpec PLAIN_MODES[] = {
    Mode("Off", 1, 0, MODE_COLORS_NONE),
    Mode("Direct", 1, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED),
};

const ModeSpec EFFECT_MODES[] = {
    Mode("Breathing", 2, SPEED_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED),
    Mode("Flashing", 3, SPEED_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED),
    Mode("Breathing Cycle", 6, SPEED_BRIGHTNESS, MODE_COLORS_NONE),
    Mode("Rainbow", 5, SPEED_BRIGHTNESS_DIR, MODE_COLORS_NONE),
    Mode("Rainbow Morph", 4, SPEED_BRIGHTNESS, MODE_COLORS_NONE),
    Mode("Snooker", 25, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Mixing", 26, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 2),
    Mode("Ping Pong", 27, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Runway", 28, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 2),
    Mode("Painting", 29, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Tide", 30, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Blow Up", 31, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Meteor", 32, SPEED_BRIGHTNESS_DIR_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Color Transfer", 39, SPEED_BRIGHTNESS_DIR_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Fade Out", 38, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Contest", 42, SPEED_BRIGHTNESS_DIR_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Cross Over", 40, SPEED_BRIGHTNESS_DIR_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Bullet Stack", 36, SPEED_BRIGHTNESS_DIR, MODE_COLORS_NONE),
    Mode("Twinkle", 41, SPEED_BRIGHTNESS, MODE_COLORS_NONE),
    Mode("Parallel", 43, SPEED_BRIGHTNESS_DIR_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Shock Wave", 33, SPEED_BRIGHTNESS_DIR_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Ripple", 34, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Voice", 35, SPEED_BRIGHTNESS_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
    Mode("Drizzling", 37, SPEED_BRIGHTNESS_DIR_COLORS, MODE_COLORS_MODE_SPECIFIC, 6),
};

const ModeRanges EFFECT_RANGES = {.speed = {0, 4, 2}, .brightness = {0, 4, 4}};

FixedZoneSpec Strip(const std::string& name, uint32_t leds)
{
    return {name, ZONE_TYPE_LINEAR, NumberedLEDs(name + " LED ", leds, 0)};
}

uint8_t DirectionFlag(const mode& m)
{
    return m.direction == MODE_DIRECTION_LEFT ? 1 : 0;
}
}

RGBController_LianLiStrimerLConnect::RGBController_LianLiStrimerLConnect(LianLiStrimerLConnectController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Lian Li Strimer L Connect";
    vendor      = "Lian Li";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = controller->GetName();
    serial      = controller->GetSerial();
    location    = controller->GetLocation();

    AppendModes(modes, PLAIN_MODES, {});
    AppendModes(modes, EFFECT_MODES, EFFECT_RANGES);

    std::vector<FixedZoneSpec> strips;
    for(uint32_t i = 0; i < ATX_STRIPS; i++)
    {
        strips.push_back(Strip("24 Pin ATX Strip " + std::to_string(i), ATX_STRIP_LEDS));
    }
    for(uint32_t i = 0; i < GPU_STRIPS; i++)
    {
        strips.push_back(Strip("8 Pin GPU Strip " + std::to_string(i), GPU_STRIP_LEDS));
    }
    SetupFixedZones(*this, strips);
}

RGBController_LianLiStrimerLConnect::~RGBController_LianLiStrimerLConnect()
{
    Shutdown();
    controller.reset();
}

bool RGBController_LianLiStrimerLConnect::CommitIntervalPassed() const
{
    return !last_commit || Clock::Now() - *last_commit > MIN_COMMIT_INTERVAL;
}

void RGBController_LianLiStrimerLConnect::Commit()
{
    controller->Apply();
    last_commit = Clock::Now();
}

void RGBController_LianLiStrimerLConnect::SendZoneMode(uint32_t zone_idx, const mode& m)
{
    controller->SetMode(static_cast<uint8_t>(m.value), static_cast<uint8_t>(zone_idx), static_cast<uint8_t>(m.speed),
                        static_cast<uint8_t>(m.brightness), DirectionFlag(m));
}

void RGBController_LianLiStrimerLConnect::DeviceUpdateLEDs()
{
    if(!CommitIntervalPassed())
    {
        return;
    }
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
    Commit();
}

void RGBController_LianLiStrimerLConnect::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    if(!active || zone_idx >= zones.size())
    {
        return;
    }
    const mode  m = *active;
    const zone& z = zones[zone_idx];
    controller->SetLEDColours(static_cast<uint8_t>(zone_idx), z.colors, static_cast<uint8_t>(z.leds_count));
    SendZoneMode(zone_idx, m);
}

void RGBController_LianLiStrimerLConnect::DeviceUpdateSingleLED(uint32_t led_idx)
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        const zone& z = zones[zone_idx];
        if(led_idx >= z.start_idx && led_idx < z.start_idx + z.leds_count)
        {
            DeviceUpdateZoneLEDs(zone_idx);
            controller->Apply();
            return;
        }
    }
}

void RGBController_LianLiStrimerLConnect::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active || !CommitIntervalPassed() || active->color_mode == MODE_COLORS_PER_LED)
    {
        // Per-LED colours go out with the next LED update.
        return;
    }
    const mode m = *active;
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        if(m.color_mode != MODE_COLORS_NONE)
        {
            controller->SetLEDColours(static_cast<uint8_t>(zone_idx), m.colors.data(),
                                      static_cast<uint8_t>(std::min<std::size_t>(m.colors.size(), UINT8_MAX)));
        }
        SendZoneMode(zone_idx, m);
    }
    Commit();
}
