/*
 * Presents the ACX 30 chip as a one-LED device: the constructor fills in identity, modes and zone
 * from the controller, and the update methods pass colours and modes back to it. Writes are
 * bracketed by Unlock and Lock. A mode update finishes by sending the colours through the same
 * path as a colour update.
 */
#include "RGBController_EVGAACX30SMBus.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr uint32_t SAVED = MODE_FLAG_AUTOMATIC_SAVE;
constexpr ModeRange ACX30_SPEED = {0, 255, 4};

const SpeedModeSpec ACX30_MODES[] = {
    {{"Off", 0, SAVED, MODE_COLORS_NONE}, {}},
    {{"Static", 1, MODE_FLAG_HAS_PER_LED_COLOR | SAVED, MODE_COLORS_PER_LED}, {}},
    {{"Spectrum Cycle", 2, MODE_FLAG_HAS_SPEED | SAVED, MODE_COLORS_NONE}, ACX30_SPEED},
    {{"Breathing", 5, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR | SAVED, MODE_COLORS_PER_LED}, ACX30_SPEED},
};
}

RGBController_EVGAACX30SMBus::RGBController_EVGAACX30SMBus(EVGAACX30SMBusController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "EVGA";
    description = "EVGA ACX 30 LED Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_MOTHERBOARD;
    AppendModes(modes, ACX30_MODES);
    // A failed read's low byte (0xFF) names no mode either: "Off".
    active_mode = std::max(ModeIndexOfValue(modes, LowByte(controller->GetMode())), 0);
    SetupFixedZones(*this, {{"Motherboard", ZONE_TYPE_SINGLE, {{"Motherboard", 0}}}});
}

RGBController_EVGAACX30SMBus::~RGBController_EVGAACX30SMBus()
{
    // Shutdown comes first, while the controller that the update methods use still exists; after
    // the delete the pointer must not be used.
    Shutdown();
    delete controller;
}

void RGBController_EVGAACX30SMBus::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < colors.size(); i++)
    {
        DeviceUpdateSingleLED(i);
    }
}

void RGBController_EVGAACX30SMBus::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVGAACX30SMBus::DeviceUpdateSingleLED(uint32_t led_idx)
{
    // An index past the end sends nothing, so the chip is not unlocked for it.
    if(led_idx >= colors.size())
    {
        return;
    }
    const rgb_color color = colors[led_idx];
    controller->Unlock();
    controller->SetColors(RedByte(color), GreenByte(color), BlueByte(color));
    controller->Lock();
}

void RGBController_EVGAACX30SMBus::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr)
    {
        return;
    }
    controller->Unlock();
    controller->SetMode(LowByte(active->value));
    controller->SetSpeed(LowByte(static_cast<int>(active->speed)));
    controller->Lock();
    // SetMode and SetSpeed carry no colour, so it follows here in an Unlock and Lock pair of its
    // own.
    DeviceUpdateLEDs();
}
