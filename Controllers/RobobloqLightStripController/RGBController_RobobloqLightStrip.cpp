/*
 * Offers a monitor light strip as an RGB device, with zones derived from the size and LED count
 * the strip reported. The controller reads that information in its own constructor, so it is ready
 * when the names and zones are built here. Mode changes send effect, colour, brightness or speed
 * commands, while per-LED colours follow separately and a full frame is sent only in Direct mode.
 * The last mode value is remembered between updates to avoid restarting a running effect.
 */
#include "RGBController_RobobloqLightStrip.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <string>
#include <vector>

namespace
{
// These three lie outside the effect range 0 to 6 and only pick a branch in DeviceUpdateMode; they
// are not sent to the strip.
constexpr int32_t MODE_OFF     = 0xFFFD;
constexpr int32_t MODE_STATIC  = 0xFFFE;
constexpr int32_t MODE_DIRECT  = 0xFFFF;
constexpr int32_t FIRST_EFFECT = 0;
constexpr int32_t LAST_EFFECT  = 6;

constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;

const ModeSpec MODES[] = {
    {"Static", MODE_STATIC, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Direct", MODE_DIRECT, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow Wave", 0, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Breathing", 1, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Twist", 2, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Beat", 3, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Twirl", 4, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Lemon", 5, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Electric", 6, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Off", MODE_OFF, 0, MODE_COLORS_NONE},
};
// Speed must not exceed 100, because the controller sends 100 - speed as an unsigned byte.
const ModeRanges RANGES = {.speed = {0, 100, 50}, .brightness = {1, 255, 255}};

uint8_t LowByte(uint32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}
}

RGBController_RobobloqLightStrip::RGBController_RobobloqLightStrip(RobobloqLightStripController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Robobloq";
    description = "Robobloq Monitor Light Strip (" + std::to_string(controller->GetSize()) + "\")";
    type        = DEVICE_TYPE_LEDSTRIP;
    location    = controller->GetLocation();
    serial      = controller->GetUUID();
    version     = controller->GetFirmwareVersion();

    AppendModes(modes, MODES, RANGES);

    SetupZones();
}

RGBController_RobobloqLightStrip::~RGBController_RobobloqLightStrip()
{
    Shutdown();
    controller.reset();
}

void RGBController_RobobloqLightStrip::SetupZones()
{
    const uint32_t leds_total = controller->GetLEDCount();
    const uint32_t side       = controller->GetSideLEDCount();

    std::vector<std::pair<const char*, uint32_t>> layout;
    // The test keeps the unsigned subtraction for Top from wrapping. With 15 LEDs a side, a strip
    // of 70 splits into 15, 40 and 15; one of exactly 30 leaves Top with none.
    if(side > 0 && leds_total >= 2 * side)
    {
        layout = {{"Right", side}, {"Top", leds_total - 2 * side}, {"Left", side}};
    }
    else
    {
        if(side > 0)
        {
            // Too few LEDs for both sides: the edge zones would not add up.
            LOG_WARNING("[Robobloq] %d\" strip reports %u LEDs, fewer than the %u of its edge zones; showing one zone",
                        controller->GetSize(), leds_total, 2 * side);
        }
        layout = {{"Light Strip", leds_total}};
    }

    std::vector<FixedZoneSpec> built;
    // Counts on across the zones, so Top starts where Right ended. Labels are one higher than the
    // index: index 0 is "LED 1".
    uint32_t                   next = 0;
    for(const auto& [zone_name, count] : layout)
    {
        FixedZoneSpec entry{zone_name, ZONE_TYPE_LINEAR, {}};
        for(uint32_t i = 0; i < count; i++, next++)
        {
            entry.leds.push_back({"LED " + std::to_string(next + 1), next});
        }
        built.push_back(std::move(entry));
    }
    SetupFixedZones(*this, built);
}

void RGBController_RobobloqLightStrip::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(m && m->value == MODE_DIRECT)
    {
        // The zone sizes add up to the reported LED count, which SetCustom requires of the colour
        // list.
        controller->SetCustom(colors);
    }
}

void RGBController_RobobloqLightStrip::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RobobloqLightStrip::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < colors.size())
    {
        // One short range command for this LED is enough, instead of a full frame.
        controller->SetLEDColor(led_idx, colors[led_idx]);
    }
}

void RGBController_RobobloqLightStrip::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Stored for every mode, not just effects, so going from Breathing to Static and back sends
    // the effect command again. The initial -1 matches no mode, so the first update always counts
    // as a change.
    const bool changed = m->value != last_mode_value;
    last_mode_value    = m->value;

    if(m->value >= FIRST_EFFECT && m->value <= LAST_EFFECT)
    {
        if(changed)
        {
            controller->SetEffect(static_cast<uint8_t>(m->value));
        }
        // Sent even when the effect stays the same, so moving a slider adjusts the running effect
        // without selecting it anew.
        controller->SetBrightness(LowByte(m->brightness));
        controller->SetSpeed(LowByte(m->speed));
        return;
    }
    switch(m->value)
    {
    case MODE_OFF:
        controller->TurnOff();
        break;
    case MODE_STATIC:
        controller->SetStatic(ModeColorOrBlack(*m, 0));
        controller->SetBrightness(LowByte(m->brightness));
        break;
    case MODE_DIRECT:
        // Only brightness is set here; the colours arrive through the LED updates.
        controller->SetBrightness(LowByte(m->brightness));
        break;
    default:
        LOG_ERROR("[Robobloq] Requested mode (%02x) is not supported", m->value);
        break;
    }
}
