#include "RGBController_RealtekARGB.h"
#include "RealtekModes.h"

#include <mutex>
#include <shared_mutex>

namespace
{
constexpr uint32_t FIRST_SETUP_ZONE_FLAGS = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE | ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME
                                          | ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE
                                          | ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP
                                          | ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;

// Values 14 and 15 are effects the chip has but the vendor does not offer.
constexpr RealtekModeRow MODES[] = {
    {"Direct", 0, 0x30, 0, 0, MODE_COLORS_PER_LED},
    {"Static", 1, 0x50, 1, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Blink", 2, 0x51, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 3, 0x51, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum", 4, 0x11, 0, 0, MODE_COLORS_NONE},
    {"Scroll", 5, 0x51, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow Scroll", 6, 0x11, 0, 0, MODE_COLORS_NONE},
    {"Running Water", 7, 0x51, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Sliding", 8, 0x53, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Wide Sliding", 13, 0x53, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow Sliding", 11, 0x13, 0, 0, MODE_COLORS_NONE},
    {"Rainbow Fade Sliding", 12, 0x11, 0, 0, MODE_COLORS_NONE},
    {"Newton Cradle", 9, 0x51, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Meteor", 10, 0x51, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"ZigZag", 16, 0xD1, 1, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Starry Night", 17, 0xD1, 1, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Stack", 18, 0x50, 1, 2, MODE_COLORS_MODE_SPECIFIC},
};
}

RGBController_RealtekARGB::RGBController_RealtekARGB(RealtekARGBController* controller_ptr)
    : controller(controller_ptr)
{
    vendor      = controller->GetManufacturer();
    name        = controller->GetDeviceName();
    description = vendor + "ARGB Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    type        = DEVICE_TYPE_LEDSTRIP;

    SetupModes();
    SetupZones();
}

RGBController_RealtekARGB::~RGBController_RealtekARGB()
{
    Shutdown();
    controller.reset();
}

void RGBController_RealtekARGB::SetupModes()
{
    modes = RealtekBuildModes(MODES, controller->GetChannelBrightnessWord(0) >> 8u);
}

void RGBController_RealtekARGB::SetupZones()
{
    leds.clear();
    colors.clear();
    zone_channels.clear();

    uint8_t  fixed_mask  = controller->GetFixedChannelMask();
    uint32_t fixed_sum   = 0;
    uint32_t fixed_count = 0;
    for(int channel = 0; channel < RealtekARGBController::CHANNEL_COUNT; channel++)
    {
        if(!controller->IsChannelPresent(channel))
        {
            continue;
        }
        zone_channels.push_back(channel);
        if((fixed_mask >> channel) & 1)
        {
            fixed_sum += controller->GetChannelLEDCount(channel);
            fixed_count++;
        }
    }

    bool first_setup = zones.empty();
    zones.resize(zone_channels.size());

    // What the fixed channels leave of the chip's total, shared by the others.
    uint32_t free_leds   = fixed_sum < RealtekARGBController::MAX_TOTAL_LEDS
                             ? RealtekARGBController::MAX_TOTAL_LEDS - fixed_sum : 0;
    uint32_t free_zones  = static_cast<uint32_t>(zones.size()) - fixed_count;
    uint32_t free_max    = free_zones > 0 ? free_leds / free_zones : 0;

    for(size_t z = 0; z < zones.size(); z++)
    {
        zone&    zn      = zones[z];
        int      channel = zone_channels[z];
        uint32_t stored  = controller->GetChannelLEDCount(channel);
        if(first_setup)
        {
            zn.flags = FIRST_SETUP_ZONE_FLAGS;
        }
        if(!(zn.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
        {
            zn.name = "ARGB Strip " + std::to_string(z + 1);
        }
        if(!(zn.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
        {
            zn.type = ZONE_TYPE_LINEAR;
        }
        if(!(zn.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
        {
            zn.matrix_map.Set(0, 0, nullptr);
        }
        if((fixed_mask >> channel) & 1)
        {
            zn.leds_count = zn.leds_min = zn.leds_max = stored;
        }
        else
        {
            zn.leds_min   = 0;
            zn.leds_max   = free_max;
            zn.leds_count = first_setup ? 0 : std::min(stored, free_max);
        }
        for(uint32_t i = 0; i < zn.leds_count; i++)
        {
            led l;
            l.name  = zn.name + ", LED " + std::to_string(i + 1);
            l.value = 0;
            leds.push_back(l);
        }
    }
    SetupColors();
}

void RGBController_RealtekARGB::ResizeZone(int zone_idx, int new_size)
{
    {
        std::unique_lock<std::shared_mutex> access(access_mutex);
        std::lock_guard<std::mutex>         device_lock(device_mutex);
        if(zone_idx < 0 || static_cast<size_t>(zone_idx) >= zones.size() || new_size < 0)
        {
            return;
        }
        const zone& zn         = zones[zone_idx];
        int         channel    = zone_channels[zone_idx];
        uint32_t    size       = static_cast<uint32_t>(new_size);
        uint16_t    old        = controller->GetChannelLEDCount(channel);
        uint8_t     fixed_mask = controller->GetFixedChannelMask();
        if((size == old && zn.leds_count != 0) || size < zn.leds_min || size > zn.leds_max)
        {
            return;
        }
        uint64_t total = 0;
        for(int k = 0; k < RealtekARGBController::CHANNEL_COUNT; k++)
        {
            total += (k == channel) ? size : controller->GetChannelLEDCount(k);
        }
        if(total > RealtekARGBController::MAX_TOTAL_LEDS)
        {
            return;
        }

        if(old > 0)
        {
            controller->SetDirectColors(channel, std::vector<rgb_color>(old, ToRGBColor(0, 0, 0)), REALTEK_BRIGHTNESS_MAX);
        }
        controller->SetChannelLEDCount(channel, static_cast<uint16_t>(size));
        resized[channel] = true;

        bool all_set = true;
        for(int k = 0; k < RealtekARGBController::CHANNEL_COUNT; k++)
        {
            all_set = all_set && (resized[k] || ((fixed_mask >> k) & 1));
        }
        if(all_set)
        {
            controller->ApplyConfiguration();
            controller->StartReconnectThread();
        }
        SetupZones();
    }
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREZONE);
}

void RGBController_RealtekARGB::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_RealtekARGB::DeviceUpdateLEDs()
{
    for(uint32_t z = 0; z < zones.size(); z++)
    {
        if(zones[z].leds_count > 0)
        {
            DeviceUpdateZoneLEDs(z);
        }
    }
}

void RGBController_RealtekARGB::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[active_mode];
    if(!RealtekIsDirect(m))
    {
        DeviceUpdateSingleLED(zone_idx);
        return;
    }
    const zone& zn = zones[zone_idx];
    if(!zn.colors || zn.leds_count == 0)
    {
        return;
    }
    std::vector<rgb_color> frame(zn.colors, zn.colors + zn.leds_count);
    controller->SetDirectColors(zone_channels[zone_idx], frame, RealtekModeBrightness(m));
}

void RGBController_RealtekARGB::DeviceUpdateSingleLED(uint32_t led_idx)
{
    // The index is a zone index: the chip plays one effect per channel.
    if(led_idx >= zones.size() || active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode&               m = modes[active_mode];
    RealtekARGBModeParameters params;
    params.speed      = RealtekModeSpeed(m);
    params.brightness = RealtekModeBrightness(m);
    params.right      = (m.flags & MODE_FLAG_HAS_DIRECTION_LR) && m.direction == MODE_DIRECTION_RIGHT;
    params.random     = (m.flags & MODE_FLAG_HAS_RANDOM_COLOR) && m.color_mode == MODE_COLORS_RANDOM;

    controller->SetMode(zone_channels[led_idx], static_cast<uint8_t>(m.value & 0xFF), RealtekModeColors(m, colors),
                        params);
}

void RGBController_RealtekARGB::DeviceUpdateMode()
{
    if(active_mode >= 0 && static_cast<size_t>(active_mode) < modes.size() && modes[active_mode].value != REALTEK_MODE_DIRECT)
    {
        DeviceUpdateLEDs();
    }
}
