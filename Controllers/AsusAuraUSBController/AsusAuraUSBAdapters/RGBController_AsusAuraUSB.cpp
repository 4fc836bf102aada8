#include "RGBController_AsusAuraUSB.h"

#include "RGBControllerHelpers.h"

#include <string>
#include <vector>

namespace
{
constexpr uint32_t SPECIFIC     = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t NONE         = MODE_COLORS_NONE;
constexpr uint32_t ONE_COLOR    = MODE_COLORS_MODE_SPECIFIC;
constexpr int32_t  MODE_DIRECT  = 0xFF;

// Values 0x0E and 0x0F are not used by the firmware.
const ModeSpec MODES[] = {
    {"Direct", MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", 0x00, 0, NONE},
    {"Static", 0x01, SPECIFIC, ONE_COLOR},
    {"Breathing", 0x02, SPECIFIC, ONE_COLOR},
    {"Flashing", 0x03, SPECIFIC, ONE_COLOR},
    {"Spectrum Cycle", 0x04, 0, NONE},
    {"Rainbow", 0x05, 0, NONE},
    {"Chase Fade", 0x07, SPECIFIC, ONE_COLOR},
    {"Chase", 0x09, SPECIFIC, ONE_COLOR},
    {"Spectrum Cycle Breathing", 0x06, 0, NONE},
    {"Spectrum Cycle Chase Fade", 0x08, 0, NONE},
    {"Spectrum Cycle Chase", 0x0A, 0, NONE},
    {"Spectrum Cycle Wave", 0x0B, 0, NONE},
    {"Chase Rainbow Pulse", 0x0C, 0, NONE},
    {"Random Flicker", 0x0D, 0, NONE},
    {"Gentle Transition", 0x10, 0, NONE},
    {"Wave Propagation", 0x11, 0, NONE},
    {"Wave Propagation Pause", 0x12, 0, NONE},
    {"Red Pulse", 0x13, 0, NONE},
};

constexpr uint32_t    ADDRESSABLE_MAX_LEDS = 500;
constexpr const char* FIXED_ZONE_NAME      = "Aura Mainboard";
constexpr const char* ADDRESSABLE_PREFIX   = "Addressable RGB Header ";
}

RGBController_AuraUSB::RGBController_AuraUSB(AuraUSBController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "ASUS";
    type        = DEVICE_TYPE_MOTHERBOARD;
    description = "ASUS Aura USB Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetFirmwareVersion();

    AppendModes(modes, MODES, ModeRanges{});
    SetupZones();
}

RGBController_AuraUSB::~RGBController_AuraUSB()
{
    Shutdown();
    controller.reset();
}

void RGBController_AuraUSB::SetupZones()
{
    const std::vector<AuraChannel>& channels = controller->GetChannels();
    std::vector<LinearZoneSpec>     specs;
    uint32_t                        header_number = 0;
    for(uint32_t i = 0; i < channels.size(); i++)
    {
        LinearZoneSpec spec;
        spec.led_value = i;
        if(channels[i].kind == AURA_CHANNEL_FIXED)
        {
            spec.name       = FIXED_ZONE_NAME;
            spec.leds_count = channels[i].led_count;
            spec.resizable  = false;
        }
        else
        {
            spec.name     = ADDRESSABLE_PREFIX + std::to_string(++header_number);
            spec.leds_max = ADDRESSABLE_MAX_LEDS;
        }
        specs.push_back(spec);
    }
    SetupLinearZones(*this, specs);

    // The last LEDs of a Fixed channel are its RGB headers.
    for(uint32_t i = 0; i < channels.size() && i < zones.size(); i++)
    {
        const zone& z       = zones[i];
        uint32_t    headers = channels[i].kind == AURA_CHANNEL_FIXED ? channels[i].header_count : 0;
        for(uint32_t h = 0; h < headers && h < z.leds_count; h++)
        {
            uint32_t idx = z.start_idx + z.leds_count - headers + h;
            if(idx < leds.size())
            {
                leds[idx].name = z.name + ", RGB Header " + std::to_string(h + 1);
            }
        }
    }
}

void RGBController_AuraUSB::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_AuraUSB::SendZoneColors(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        controller->SetChannelColors(static_cast<uint8_t>(zone_idx), zones[zone_idx].colors, zones[zone_idx].leds_count);
    }
}

void RGBController_AuraUSB::DeviceUpdateLEDs()
{
    if(!mode_applied)
    {
        DeviceUpdateMode();
    }
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        SendZoneColors(i);
    }
}

void RGBController_AuraUSB::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(!mode_applied)
    {
        DeviceUpdateMode();
    }
    SendZoneColors(zone_idx);
}

void RGBController_AuraUSB::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(!mode_applied)
    {
        DeviceUpdateMode();
    }
    if(led_idx < leds.size())
    {
        SendZoneColors(leds[led_idx].value);
    }
}

bool RGBController_AuraUSB::ActiveModeColor(ModeColor& out) const
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return false;
    }
    rgb_color c = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    out = {static_cast<uint8_t>(m->value), static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
           static_cast<uint8_t>(RGBGetBValue(c))};
    return true;
}

void RGBController_AuraUSB::DeviceUpdateMode()
{
    mode_applied = true;
    ModeColor mc;
    if(!ActiveModeColor(mc))
    {
        return;
    }
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        if(zones[i].leds_count != 0)
        {
            controller->SetChannelMode(static_cast<uint8_t>(i), mc.value, mc.red, mc.green, mc.blue);
        }
    }
}

RGBController_AuraMainboard::RGBController_AuraMainboard(AuraMainboardController* controller_ptr)
    : RGBController_AuraUSB(controller_ptr), mainboard(controller_ptr)
{
    description = "ASUS Aura USB Mainboard Device";
    for(mode& m : modes)
    {
        if(m.value != MODE_DIRECT)
        {
            m.flags |= MODE_FLAG_MANUAL_SAVE;
        }
    }
}

void RGBController_AuraMainboard::DeviceSaveMode()
{
    DeviceUpdateMode();
    ModeColor mc;
    if(!ActiveModeColor(mc))
    {
        return;
    }
    const std::vector<AuraChannel>& channels = controller->GetChannels();
    for(uint32_t i = 0; i < zones.size() && i < channels.size(); i++)
    {
        if(channels[i].kind == AURA_CHANNEL_FIXED && zones[i].leds_count != 0)
        {
            mainboard->SendEffect(static_cast<uint8_t>(i), mc.value, mc.red, mc.green, mc.blue, 1);
        }
    }
    mainboard->SendCommit();
}
