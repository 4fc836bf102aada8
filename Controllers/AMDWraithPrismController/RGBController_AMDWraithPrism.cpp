#include "RGBController_AMDWraithPrism.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <span>
#include <vector>

namespace
{
enum PrismMode : int32_t
{
    PRISM_BREATHING      = 1,
    PRISM_SPECTRUM_CYCLE = 2,
    PRISM_RAINBOW_WAVE   = 7,
    PRISM_BOUNCE         = 8,
    PRISM_CHASE          = 9,
    PRISM_SWIRL          = 10,
    PRISM_DIRECT         = 0xFF,
};

// Fan and logo part modes.
constexpr uint8_t PART_STATIC  = 1;
constexpr uint8_t PART_CYCLE   = 2;
constexpr uint8_t PART_BREATHE = 3;

constexpr uint32_t EFFECT        = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t COLOUR_EFFECT = EFFECT | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;

struct PrismModeRow
{
    ModeSpec  spec;
    ModeRange brightness;
};

// Colour effects hold the logo, fan and ring colours, in that order.
const PrismModeRow MODES[] = {
    {{"Direct", PRISM_DIRECT, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {0, 0, 0}},
    {{"Breathing", PRISM_BREATHING, COLOUR_EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 0}, {0, 255, 255}},
    {{"Spectrum Cycle", PRISM_SPECTRUM_CYCLE, EFFECT, MODE_COLORS_NONE}, {0, 127, 127}},
    {{"Rainbow Wave", PRISM_RAINBOW_WAVE, EFFECT, MODE_COLORS_NONE}, {0, 255, 255}},
    {{"Bounce", PRISM_BOUNCE, EFFECT, MODE_COLORS_NONE}, {0, 255, 255}},
    {{"Chase", PRISM_CHASE, COLOUR_EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 0}, {0, 255, 255}},
    {{"Swirl", PRISM_SWIRL, COLOUR_EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 0, 3, 0}, {0, 255, 255}},
};
const ModeRange SPEED = {0, 4, 2};

constexpr uint32_t RING_LEDS = 15;
// The ring's LED ids in LED order.
constexpr uint8_t  RING_IDS[RING_LEDS] = {8, 7, 6, 5, 4, 3, 2, 16, 15, 14, 13, 12, 11, 10, 9};
constexpr uint32_t FIRST_RING_LED = 2;
}

RGBController_AMDWraithPrism::RGBController_AMDWraithPrism(AMDWraithPrismController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "AMD Wraith Prism";
    vendor      = "Cooler Master";
    type        = DEVICE_TYPE_COOLER;
    description = "AMD Wraith Prism Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();

    for(const PrismModeRow& row : MODES)
    {
        modes.push_back(MakeMode(row.spec, {.speed = SPEED, .brightness = row.brightness}));
    }
    SetupZones();
}

RGBController_AMDWraithPrism::~RGBController_AMDWraithPrism()
{
    Shutdown();
    controller.reset();
}

void RGBController_AMDWraithPrism::SetupZones()
{
    std::vector<led> ring;
    for(uint8_t id : RING_IDS)
    {
        ring.push_back({"Ring LED", id});
    }
    SetupFixedZones(*this, {{"Logo", ZONE_TYPE_SINGLE, {{"Logo LED", 0}}},
                            {"Fan", ZONE_TYPE_SINGLE, {{"Fan LED", 1}}},
                            {"Ring", ZONE_TYPE_LINEAR, ring}});
}

void RGBController_AMDWraithPrism::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        std::vector<uint8_t> ids;
        for(const led& l : leds)
        {
            ids.push_back(static_cast<uint8_t>(l.value));
        }
        const std::size_t parts = std::min<std::size_t>({FIRST_RING_LED, ids.size(), colors.size()});
        controller->SendDirectPacket(static_cast<uint8_t>(parts), std::span(ids).first(parts),
                                     std::span(colors).first(parts));
        if(colors.size() > FIRST_RING_LED && ids.size() > FIRST_RING_LED)
        {
            controller->SendDirectPacket(static_cast<uint8_t>(colors.size() - FIRST_RING_LED),
                                         std::span(ids).subspan(FIRST_RING_LED),
                                         std::span(colors).subspan(FIRST_RING_LED));
        }
        return;
    }
    const bool      specific = m->color_mode == MODE_COLORS_MODE_SPECIFIC;
    const rgb_color logo     = specific ? ModeColorOrBlack(*m, 0) : 0;
    const rgb_color fan      = specific ? ModeColorOrBlack(*m, 1) : 0;
    const rgb_color ring     = specific ? ModeColorOrBlack(*m, 2) : 0;
    controller->SetLogoColor(RedByte(logo), GreenByte(logo), BlueByte(logo));
    controller->SetFanColor(RedByte(fan), GreenByte(fan), BlueByte(fan));
    controller->SetRingColor(RedByte(ring), GreenByte(ring), BlueByte(ring));
}

void RGBController_AMDWraithPrism::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_AMDWraithPrism::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_AMDWraithPrism::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == PRISM_DIRECT)
    {
        controller->SendEnableCommand(true);
        controller->SendApply();
        DeviceUpdateLEDs();
        return;
    }
    const bool    random = m->color_mode == MODE_COLORS_RANDOM;
    const uint8_t step   = static_cast<uint8_t>(std::min<uint32_t>(m->speed, 0xFF));
    const uint8_t br     = static_cast<uint8_t>(m->brightness);

    controller->SendEnableCommand(false);
    controller->SetRingMode(static_cast<uint8_t>(m->value), step, br, m->direction != 0, random);

    // Fan and logo follow the ring's effect as far as they can.
    uint8_t part       = random ? PART_CYCLE : PART_STATIC;
    uint8_t brightness = br;
    switch(m->value)
    {
    case PRISM_BREATHING:
        part = PART_BREATHE;
        break;
    case PRISM_SPECTRUM_CYCLE:
        part = PART_CYCLE;
        break;
    case PRISM_RAINBOW_WAVE:
    case PRISM_BOUNCE:
        part       = PART_CYCLE;
        brightness = br >> 1;
        break;
    default:
        break;
    }
    controller->SetFanMode(part, step, brightness, random);
    controller->SetLogoMode(part, step, brightness, random);
    DeviceUpdateLEDs();
}
