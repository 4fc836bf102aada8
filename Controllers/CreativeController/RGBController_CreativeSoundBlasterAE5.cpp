#include "RGBController_CreativeSoundBlasterAE5.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t CARD_LEDS       = 5;
constexpr uint32_t STRIP_LEDS_MAX  = 100;
constexpr uint32_t ZONE_CARD       = 0;
constexpr uint32_t ZONE_STRIP      = 1;
}

RGBController_CreativeSoundBlasterAE5::RGBController_CreativeSoundBlasterAE5(
    CreativeSoundBlasterAE5ControllerBase* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Creative Labs";
    type        = DEVICE_TYPE_SPEAKER;
    description = controller->GetDeviceName() + " Device";
    location    = controller->GetDeviceLocation();

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_CreativeSoundBlasterAE5::~RGBController_CreativeSoundBlasterAE5()
{
    Shutdown();
    controller.reset();
}

void RGBController_CreativeSoundBlasterAE5::SetupZones()
{
    SetupLinearZones(*this, {{"Internal", CARD_LEDS, CARD_LEDS, CARD_LEDS, false},
                             {"Addressable RGB Header", 0, STRIP_LEDS_MAX, controller->GetExternalLEDCount()}});
}

void RGBController_CreativeSoundBlasterAE5::SendColors(uint32_t start, uint32_t n)
{
    if(n == 0 || start + n > colors.size())
    {
        return;
    }
    std::vector<uint8_t> red(n), green(n), blue(n);
    for(uint32_t i = 0; i < n; i++)
    {
        const rgb_color c = colors[start + i];
        red[i]            = static_cast<uint8_t>(RGBGetRValue(c));
        green[i]          = static_cast<uint8_t>(RGBGetGValue(c));
        blue[i]           = static_cast<uint8_t>(RGBGetBValue(c));
    }
    controller->SetLEDColors(static_cast<uint8_t>(n), red.data(), green.data(), blue.data());
}

void RGBController_CreativeSoundBlasterAE5::DeviceUpdateLEDs()
{
    SendColors(0, controller->GetLEDCount());
}

void RGBController_CreativeSoundBlasterAE5::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx == ZONE_CARD)
    {
        SendColors(0, CARD_LEDS);
    }
    else if(zone_idx == ZONE_STRIP)
    {
        DeviceUpdateLEDs();
    }
}

void RGBController_CreativeSoundBlasterAE5::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < CARD_LEDS)
    {
        SendColors(0, CARD_LEDS);
    }
    else if(led_idx < colors.size())
    {
        DeviceUpdateLEDs();
    }
}

void RGBController_CreativeSoundBlasterAE5::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

void RGBController_CreativeSoundBlasterAE5::DeviceConfigureZone(uint32_t zone_idx)
{
    // Only the strip is configurable; its length is held to what one request carries.
    if(zone_idx != ZONE_STRIP || zone_idx >= zones.size())
    {
        return;
    }
    controller->SetExternalLEDCount(std::min(zones[zone_idx].leds_count, STRIP_LEDS_MAX));
    SetupZones();
}
