#include "RGBController_CMARGBController.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace
{
constexpr uint32_t HEADER_COUNT     = 4;
constexpr uint32_t HEADER_LEDS_MAX  = 48;
constexpr uint32_t RGB_HEADER_ZONE  = CM_ARGB_CHANNEL_RGB_HEADER;

// The first mode's name changed with the firmware of this date.
constexpr const char* DIRECT_NAMED_FROM = "A202105291658";

// Effect codes of the addressable headers (and the device).
enum : int32_t
{
    HEADER_RAINBOW_WAVE = 1,
    HEADER_RELOAD       = 2,
    HEADER_RECOIL       = 3,
    HEADER_BREATHING    = 4,
    HEADER_REFILL       = 5,
    HEADER_DEMO         = 6,
    HEADER_FILL_FLOW    = 8,
    HEADER_RAINBOW      = 9,
    HEADER_STATIC       = 10,
    HEADER_OFF          = 11,
};

// Effect codes of the RGB header.
enum : uint8_t
{
    RGB_MIRAGE    = 1,
    RGB_FLASH     = 2,
    RGB_BREATHING = 3,
    RGB_STATIC    = 5,
    RGB_OFF       = 6,
};

constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t COLOR_FLAGS  = EFFECT_FLAGS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t STATIC_FLAGS = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

const ModeRanges RANGES = {.speed = {0, 4, 2}, .brightness = {0, 255, 255}};

// The per-zone modes of an addressable header are these device modes from
// "Off" on.
constexpr std::size_t FIRST_HEADER_ZONE_MODE = 2;

// The first mode is renamed "Custom" for older firmware by SetupModes.
constexpr ModeSpec DEVICE_MODES[] = {
    {"Direct", CM_ARGB_EFFECT_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_REQUIRES_ZONE_MODE_RESET,
     MODE_COLORS_PER_LED},
    {"Passthrough", CM_ARGB_EFFECT_PASSTHROUGH, 0, MODE_COLORS_NONE},
    {"Off", HEADER_OFF, 0, MODE_COLORS_NONE},
    {"Reload", HEADER_RELOAD, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Recoil", HEADER_RECOIL, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", HEADER_BREATHING, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Refill", HEADER_REFILL, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Demo", HEADER_DEMO, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Rainbow Wave", HEADER_RAINBOW_WAVE, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Fill Flow", HEADER_FILL_FLOW, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Rainbow", HEADER_RAINBOW, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Static", HEADER_STATIC, STATIC_FLAGS, MODE_COLORS_MODE_SPECIFIC},
};

constexpr ModeSpec RGB_HEADER_MODES[] = {
    {"Off", RGB_OFF, 0, MODE_COLORS_NONE},
    {"Mirage", RGB_MIRAGE, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Flash", RGB_FLASH, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", RGB_BREATHING, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Static", RGB_STATIC, STATIC_FLAGS, MODE_COLORS_MODE_SPECIFIC},
};

// How the RGB header follows a device effect it has no code for.
struct RGBHeaderCode
{
    uint8_t code;
    bool    force_random;
};

RGBHeaderCode TranslateForRGBHeader(int32_t device_code)
{
    switch(device_code)
    {
    case HEADER_RAINBOW_WAVE:
    case HEADER_FILL_FLOW:
    case HEADER_RAINBOW: return {RGB_MIRAGE, true};
    case HEADER_RELOAD:
    case HEADER_RECOIL: return {RGB_FLASH, false};
    case HEADER_BREATHING: return {RGB_BREATHING, false};
    case HEADER_REFILL:
    case HEADER_STATIC: return {RGB_STATIC, false};
    case HEADER_DEMO: return {RGB_FLASH, true};
    case CM_ARGB_EFFECT_PASSTHROUGH: return {CM_ARGB_EFFECT_PASSTHROUGH, false};
    default: return {RGB_OFF, false};
    }
}

// What one zone is sent: an effect code with its settings.
struct ZoneEffect
{
    int32_t   code;
    uint32_t  speed;
    uint32_t  brightness;
    bool      random;
    rgb_color color;
};

void SendEffect(CMARGBController& controller, uint32_t channel, const ZoneEffect& effect)
{
    controller.SetMode(static_cast<uint8_t>(channel), static_cast<uint8_t>(effect.code & 0xFF),
                       static_cast<uint8_t>(effect.speed), static_cast<uint8_t>(effect.brightness), effect.random,
                       static_cast<uint8_t>(RGBGetRValue(effect.color)),
                       static_cast<uint8_t>(RGBGetGValue(effect.color)),
                       static_cast<uint8_t>(RGBGetBValue(effect.color)));
}
}

RGBController_CMARGBController::RGBController_CMARGBController(CMARGBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Cooler Master";
    description = "Cooler Master ARGB Controller Device";
    type        = DEVICE_TYPE_LEDSTRIP;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetFirmwareVersion();

    SetupZones();
    SetupModes();
    ReadBackFirstHeader();
}

RGBController_CMARGBController::~RGBController_CMARGBController()
{
    Shutdown();
    controller.reset();
}

void RGBController_CMARGBController::SetupModes()
{
    AppendModes(modes, DEVICE_MODES, RANGES);
    if(serial < DIRECT_NAMED_FROM)
    {
        modes[0].name = "Custom";
    }
    active_mode = 0;

    for(uint32_t zone_idx = 0; zone_idx < HEADER_COUNT; zone_idx++)
    {
        zones[zone_idx].modes.assign(modes.begin() + FIRST_HEADER_ZONE_MODE, modes.end());
        zones[zone_idx].active_mode = -1;
    }
    zones[RGB_HEADER_ZONE].modes.clear();
    AppendModes(zones[RGB_HEADER_ZONE].modes, RGB_HEADER_MODES, RANGES);
    zones[RGB_HEADER_ZONE].active_mode = -1;
}

void RGBController_CMARGBController::ReadBackFirstHeader()
{
    uint8_t code = 0, speed = 0, brightness = 0, red = 0, green = 0, blue = 0;
    bool    random = false;
    if(!controller->GetStatus(CM_ARGB_CHANNEL_HEADER_1, code, speed, brightness, random, red, green, blue))
    {
        return;
    }
    int idx = ModeIndexOfValue(modes, code);
    if(idx < 0)
    {
        return;
    }
    active_mode = idx;
    mode& m     = modes[static_cast<std::size_t>(idx)];
    if((m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) && !m.colors.empty())
    {
        m.colors[0] = ToRGBColor(red, green, blue);
    }
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed = speed;
    }
    if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness = brightness;
    }
    if((m.flags & MODE_FLAG_HAS_RANDOM_COLOR) && random)
    {
        m.color_mode = MODE_COLORS_RANDOM;
    }
}

void RGBController_CMARGBController::SetupZones()
{
    // The helper rebuilds the four headers only; the RGB header's record,
    // with its per-zone modes, is kept aside and put back.
    zone rgb_header = zones.size() > RGB_HEADER_ZONE ? zones[RGB_HEADER_ZONE] : zone{};

    std::vector<LinearZoneSpec> specs;
    for(uint32_t zone_idx = 0; zone_idx < HEADER_COUNT; zone_idx++)
    {
        specs.push_back({.name      = "Addressable RGB Header " + std::to_string(zone_idx + 1),
                         .leds_max  = HEADER_LEDS_MAX,
                         .led_value = zone_idx});
    }
    SetupLinearZones(*this, specs);

    rgb_header.name       = "RGB Header";
    rgb_header.type       = ZONE_TYPE_SINGLE;
    rgb_header.leds_min   = 1;
    rgb_header.leds_max   = 1;
    rgb_header.leds_count = 1;
    zones.push_back(std::move(rgb_header));
    leds.push_back({"RGB Header", RGB_HEADER_ZONE});
    SetupColors();
}

void RGBController_CMARGBController::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    // The controller is told the size the zone will have, never one past
    // what the header takes.
    zone& z      = zones[zone_idx];
    z.leds_count = std::min(z.leds_count, z.leds_max);
    controller->SetLedCount(static_cast<uint8_t>(zone_idx), static_cast<uint8_t>(z.leds_count & 0xFF));
    SetupZones();
}

void RGBController_CMARGBController::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_CMARGBController::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    if(!active || active->value != CM_ARGB_EFFECT_DIRECT || zone_idx >= zones.size())
    {
        return;
    }
    const zone& z = zones[zone_idx];
    if(zone_idx < HEADER_COUNT)
    {
        controller->SetLedsDirect(static_cast<uint8_t>(zone_idx), z.colors, z.colors ? z.leds_count : 0);
        return;
    }
    if(zone_idx == RGB_HEADER_ZONE && z.colors)
    {
        // The RGB header has no direct frame: its colour goes out as a static effect.
        SendEffect(*controller, zone_idx, {RGB_STATIC, 0, 255, false, z.colors[0]});
    }
}

void RGBController_CMARGBController::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}

void RGBController_CMARGBController::DeviceUpdateMode()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneMode(zone_idx);
    }
}

void RGBController_CMARGBController::DeviceUpdateZoneMode(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    if(!active || zone_idx >= zones.size())
    {
        return;
    }
    ZoneEffect effect{active->value, active->speed, active->brightness, active->color_mode == MODE_COLORS_RANDOM,
                      ModeColorOrBlack(*active, 0)};

    const zone& z          = zones[zone_idx];
    bool        zone_chose = !(active->flags & MODE_FLAG_REQUIRES_ZONE_MODE_RESET) && z.active_mode >= 0
                     && static_cast<std::size_t>(z.active_mode) < z.modes.size();
    if(zone_chose)
    {
        const mode& own = z.modes[static_cast<std::size_t>(z.active_mode)];
        effect.code       = own.value;
        effect.speed      = own.speed;
        effect.brightness = own.brightness;
        effect.random     = own.color_mode == MODE_COLORS_RANDOM;
        if(!own.colors.empty())
        {
            effect.color = own.colors[0];
        }
    }
    else if(zone_idx == RGB_HEADER_ZONE)
    {
        RGBHeaderCode rgb = TranslateForRGBHeader(effect.code);
        effect.code       = rgb.code;
        effect.random     = effect.random || rgb.force_random;
    }

    SendEffect(*controller, zone_idx, effect);
}
