/*
 * Maps the effects and two zones, logo and ring, onto lighting reports. Each update looks up the
 * active mode, picks the channel by whether that mode covers the whole device, and has
 * UpdateChannel turn the colours into frames, one report per frame. The code relies on two orders:
 * "Direct" is the first mode, and the logo is the first zone and LED.
 */
#include "RGBController_NZXTKraken.h"

#include "RGBControllerHelpers.h"

#include <set>

namespace
{
constexpr uint32_t SPEED     = MODE_FLAG_HAS_SPEED;
constexpr uint32_t DIRECTION = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t PER_LED   = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t SPECIFIC  = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// name, value, flags, colour mode, direction, colours max, initial colours, colours min
const ModeSpec MODES[] = {
    {"Direct", 0, PER_LED, MODE_COLORS_PER_LED},
    {"Fading", 1, SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2, 2},
    {"Spectrum Cycle", 2, DIRECTION | SPEED, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT},
    {"Marquee", 3, SPECIFIC | DIRECTION | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1, 1},
    {"Cover Marquee", 4, SPECIFIC | DIRECTION | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 8, 2, 1},
    {"Alternating", 5, SPECIFIC | DIRECTION | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 2, 2},
    {"Pulse", 7, SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 8, 1, 1},
    {"Breathing", 6, SPECIFIC | PER_LED | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 8, 1, 1},
    {"Thai Chi", 8, SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Water Cooler", 9, SPEED, MODE_COLORS_NONE},
    {"Loading", 10, SPECIFIC, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Wings", 12, SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
};
const ModeRanges RANGES = {{0, 4, 2}, {}};

// Modes that run on logo and ring together (Direct, Fading, Spectrum Cycle,
// Breathing and Pulse); the others run on the ring.
bool RunsOnWholeDevice(const mode& m)
{
    // These are the mode values sent to the device, not positions in the table: Pulse is 7 and
    // Breathing 6, though Pulse is listed first.
    static const std::set<int32_t> WHOLE_DEVICE_MODES = {0, 1, 2, 6, 7};
    return WHOLE_DEVICE_MODES.count(m.value) != 0;
}

// Zone indices; they must match the order in SetupZones().
constexpr uint32_t ZONE_LOGO    = 0;
constexpr uint32_t ZONE_RING    = 1;
// With the logo this makes nine colours, just what one report holds. A longer ring would lose its
// last LEDs in whole-device updates.
constexpr uint32_t RING_LEDS    = 8;
// Sent in place of a speed by modes without one.
constexpr uint8_t  NO_SPEED     = 2;
}

RGBController_NZXTKraken::RGBController_NZXTKraken(NZXTKrakenController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "NZXT";
    type        = DEVICE_TYPE_COOLER;
    description = "NZXT Kraken X42/X52/X62/X72/M22";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    // "Direct" has to stay the first entry: the update methods use modes[0] to show the logo's own
    // colour.
    AppendModes(modes, MODES, RANGES);
    SetupZones();
}

RGBController_NZXTKraken::~RGBController_NZXTKraken()
{
    // Shutdown comes first, while the controller it may still need is alive.
    Shutdown();
    controller.reset();
}

void RGBController_NZXTKraken::SetupZones()
{
    // The logo comes first so that its colour is index 0 of a whole-device frame, the one
    // SendUpdate reorders, and so that LED 0 means the logo.
    SetupFixedZones(*this, {{"Logo", ZONE_TYPE_SINGLE, {{"Logo LED", 0}}},
                            {"Ring", ZONE_TYPE_LINEAR, NumberedLEDs("Ring LED ", RING_LEDS)}});
}

std::vector<std::vector<rgb_color>> RGBController_NZXTKraken::GetColors(int zone_idx, const mode& m)
{
    if(zone_idx >= static_cast<int>(zones.size()))
    {
        return {};
    }
    bool             whole = zone_idx < 0;
    const rgb_color* first = whole ? colors.data() : zones[zone_idx].colors;
    // A zone without a colour array counts as empty, which keeps the null pointer from being read.
    std::size_t      count = whole ? colors.size() : (first ? zones[zone_idx].leds_count : 0);

    switch(m.color_mode)
    {
    case MODE_COLORS_NONE:
        // One empty frame, not an empty list: the effect takes no colours, but its report must
        // still go out once.
        return {{}};
    case MODE_COLORS_PER_LED:
        return {std::vector<rgb_color>(first, first + count)};
    case MODE_COLORS_MODE_SPECIFIC:
    {
        // Each mode colour becomes a frame of its own, repeated for every LED. Red and blue on the
        // ring give two frames of eight, sent as colour sets 0 and 1. A mode with no colours gives
        // no frame, so nothing is sent.
        std::vector<std::vector<rgb_color>> frames;
        for(rgb_color c : m.colors)
        {
            frames.emplace_back(count, c);
        }
        return frames;
    }
    default:
        return {};
    }
}

void RGBController_NZXTKraken::UpdateChannel(uint8_t channel, int zone_idx, const mode& m)
{
    // Set only for leftward movement, and only if the mode has a direction; otherwise a leftover
    // direction value would reach the report.
    bool    direction = (m.flags & MODE_FLAG_HAS_DIRECTION_LR) && m.direction == MODE_DIRECTION_LEFT;
    uint8_t speed     = (m.flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(m.speed) : NO_SPEED;
    std::vector<std::vector<rgb_color>> frames = GetColors(zone_idx, m);
    for(std::size_t i = 0; i < frames.size(); i++)
    {
        // The frame index serves as the colour set. The table allows at most eight colours, so it
        // stays within 0 to 7 and fits its three bits.
        controller->SendUpdate(channel, static_cast<uint8_t>(m.value), direction, speed, static_cast<uint8_t>(i), frames[i]);
    }
}

void RGBController_NZXTKraken::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    if(RunsOnWholeDevice(*active))
    {
        // Zone -1 selects all LEDs, so logo and ring travel in the same report.
        UpdateChannel(NZXTKrakenController::CHANNEL_BOTH, -1, *active);
        return;
    }
    // A ring-only effect: the logo keeps its own colour as "Direct".
    UpdateChannel(NZXTKrakenController::CHANNEL_LOGO, ZONE_LOGO, modes[0]);
    UpdateChannel(NZXTKrakenController::CHANNEL_RING, ZONE_RING, *active);
}

void RGBController_NZXTKraken::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    if(zone_idx == ZONE_LOGO)
    {
        // Under a ring-only effect the logo gets "Direct", as in a full update; sending it the
        // effect itself would make the two paths disagree.
        UpdateChannel(NZXTKrakenController::CHANNEL_LOGO, ZONE_LOGO, RunsOnWholeDevice(*active) ? *active : modes[0]);
    }
    else if(zone_idx == ZONE_RING)
    {
        UpdateChannel(NZXTKrakenController::CHANNEL_RING, ZONE_RING, *active);
    }
}

void RGBController_NZXTKraken::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        // A report covers a whole channel, so changing LED 3 resends all eight ring LEDs.
        DeviceUpdateZoneLEDs(led_idx == 0 ? ZONE_LOGO : ZONE_RING);
    }
}

void RGBController_NZXTKraken::DeviceUpdateMode()
{
    // The mode travels in the same report as the colours, so a full update also switches the
    // effect.
    DeviceUpdateLEDs();
}
