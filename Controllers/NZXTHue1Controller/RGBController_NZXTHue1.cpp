#include "RGBController_NZXTHue1.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SPEED     = MODE_FLAG_HAS_SPEED;
constexpr uint32_t DIRECTION = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t PER_LED   = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t SPECIFIC  = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// name, value, flags, colour mode, direction, colours max, initial colours, colours min
const ModeSpec MODES[] = {
    {"Direct", 0, PER_LED, MODE_COLORS_PER_LED},
    {"Fading", 1, SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2, 1},
    {"Rainbow Wave", 2, DIRECTION | SPEED, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT},
    {"Marquee", 3, SPECIFIC | DIRECTION | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1, 1},
    {"Cover Marquee", 4, SPECIFIC | DIRECTION | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 8, 2, 1},
    {"Alternating", 5, SPECIFIC | DIRECTION | SPEED, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 2, 1},
    {"Pulsing", 6, SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2, 1},
    {"Breathing", 7, SPECIFIC | PER_LED | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2, 1},
    {"Alert", 8, 0, MODE_COLORS_NONE},
    {"Candlelight", 9, SPECIFIC, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Wings", 12, SPECIFIC | SPEED, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Wave", 13, PER_LED | SPEED, MODE_COLORS_PER_LED},
};
const ModeRanges RANGES = {{0, 4, 2}, {}};

const char* const ZONE_NAME = "Hue 1 Channel";

struct AccessoryKind
{
    const char* segment_name;
    uint32_t    leds;
};
// By accessory type.
const AccessoryKind ACCESSORIES[] = {{"Hue+ Strip", 10}, {"Aer RGB Fan", 8}};
}

std::vector<segment> NZXTHue1Segments(uint32_t accessory_type, uint32_t led_count)
{
    std::vector<segment> out;
    if(accessory_type >= std::size(ACCESSORIES))
    {
        return out;
    }
    const AccessoryKind& kind = ACCESSORIES[accessory_type];
    for(uint32_t j = 0; j < led_count / kind.leds; j++)
    {
        segment s;
        s.name       = kind.segment_name;
        s.type       = ZONE_TYPE_LINEAR;
        s.start_idx  = j * kind.leds;
        s.leds_count = kind.leds;
        out.push_back(s);
    }
    return out;
}

RGBController_NZXTHue1::RGBController_NZXTHue1(NZXTHue1Controller* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "NZXT";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "NZXT Hue 1 Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupZones();
}

RGBController_NZXTHue1::~RGBController_NZXTHue1()
{
    Shutdown();
    controller.reset();
}

void RGBController_NZXTHue1::SetupZones()
{
    zone channel;
    channel.name       = ZONE_NAME;
    channel.type       = ZONE_TYPE_LINEAR;
    channel.leds_min   = 0;
    channel.leds_max   = NZXTHue1Controller::MAX_LEDS;
    channel.leds_count = controller->GetLEDCount();
    channel.flags      = 0;
    channel.segments   = NZXTHue1Segments(controller->GetAccessoryType(), channel.leds_count);

    leds  = NumberedLEDs(std::string(ZONE_NAME) + ", LED ", channel.leds_count);
    zones = {channel};
    SetupColors();
}

void RGBController_NZXTHue1::DeviceUpdateLEDs()
{
    if(zones.empty())
    {
        return;
    }
    controller->SetLEDs(zones[0].colors, zones[0].leds_count);
}

void RGBController_NZXTHue1::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_NZXTHue1::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_NZXTHue1::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == 0)
    {
        DeviceUpdateLEDs();
        return;
    }
    // Only the direction value counts: modes without a direction send it set.
    bool direction = m->direction == MODE_DIRECTION_LEFT;
    controller->SetEffect(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed), direction,
                          m->colors.empty() ? nullptr : m->colors.data(), static_cast<uint32_t>(m->colors.size()));
}
