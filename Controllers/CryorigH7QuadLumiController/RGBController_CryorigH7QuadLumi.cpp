#include "RGBController_CryorigH7QuadLumi.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t  DIRECT_MODE_VALUE = 0;
constexpr uint32_t CHANNEL_LEDS      = 5;

constexpr ModeRanges CRYORIG_RANGES{.speed = {0, 4, 2}};

// name, value, flags, colour mode, direction, colours max, initial colours.
// "Pulsing" is 7 and "Breathing" 6 on the wire.
constexpr ModeSpec CRYORIG_MODES[] = {
    {"Fading",        1, 0x41, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2},
    {"Rainbow Wave",  2, 0x03, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Marquee",       3, 0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1},
    {"Cover Marquee", 4, 0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 8, 2},
    {"Alternating",   5, 0x43, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 2},
    {"Pulsing",       7, 0x41, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2},
    {"Breathing",     6, 0x61, MODE_COLORS_MODE_SPECIFIC, 0, 8, 2},
};
}

RGBController_CryorigH7QuadLumi::RGBController_CryorigH7QuadLumi(CryorigH7QuadLumiController* controller_ptr)
    : NZXTChannelAdapter(controller_ptr, DIRECT_MODE_VALUE)
{
    name        = controller->GetDeviceName();
    vendor      = "CRYORIG";
    type        = DEVICE_TYPE_COOLER;
    description = "CRYORIG H7 Quad Lumi Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetFirmwareVersion();

    SetupZones();
    AddModes(CRYORIG_MODES, CRYORIG_RANGES);
}

RGBController_CryorigH7QuadLumi::~RGBController_CryorigH7QuadLumi()
{
    Shutdown();
    controller.reset();
}

void RGBController_CryorigH7QuadLumi::SetupZones()
{
    std::vector<LinearZoneSpec> specs;
    for(const char* zone_name : {"Logo", "Underglow"})
    {
        specs.push_back({.name       = zone_name,
                         .leds_count = CHANNEL_LEDS,
                         .resizable  = false,
                         .led_value  = static_cast<uint32_t>(specs.size())});
    }
    SetupLinearZones(*this, specs);
}

void RGBController_CryorigH7QuadLumi::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}
