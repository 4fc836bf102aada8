#pragma once

// The adapter side the one-effect board controllers (ASR RGB LED, Polychrome
// v2) share: identity from the controller, one mode for the whole board and
// each LED's colour sent by its number (its LED value, or its index when the
// value is 0). Polychrome v1 takes the identity and ownership only; an
// adapter with hooks of its own calls Shutdown() in its own destructor.

#include "Controllers/Common/I2CHelpers.h"
#include "RGBController.h"
#include "RGBControllerHelpers.h"

#include <cstdint>

// Mode flags the board tables share: every mode is saved by the board.
namespace ASRockModeFlags
{
constexpr uint32_t SAVED       = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPEED       = MODE_FLAG_HAS_SPEED | SAVED;
constexpr uint32_t COLOR       = MODE_FLAG_HAS_PER_LED_COLOR | SAVED;
constexpr uint32_t SPEED_COLOR = MODE_FLAG_HAS_SPEED | COLOR;
}

template <class Controller>
class ASRockBoardAdapter : public RGBController
{
public:
    ~ASRockBoardAdapter() override
    {
        Shutdown();
        delete controller;
    }

protected:
    // Takes ownership.
    ASRockBoardAdapter(Controller* controller_ptr, const char* device_description) : controller(controller_ptr)
    {
        name        = controller->GetDeviceName();
        vendor      = "ASRock";
        description = device_description;
        version     = controller->GetFirmwareVersion();
        location    = controller->GetDeviceLocation();
        type        = DEVICE_TYPE_MOTHERBOARD;
    }

    void DeviceUpdateLEDs() override
    {
        for(uint32_t i = 0; i < colors.size(); i++)
        {
            DeviceUpdateSingleLED(i);
        }
    }

    void DeviceUpdateZoneLEDs(uint32_t) override
    {
        DeviceUpdateLEDs();
    }

    void DeviceUpdateSingleLED(uint32_t led_idx) override
    {
        if(led_idx >= colors.size() || led_idx >= leds.size())
        {
            return;
        }
        const uint32_t  value = leds[led_idx].value;
        const rgb_color color = colors[led_idx];
        controller->SetColorsAndSpeed(LowByte(static_cast<int>(value != 0 ? value : led_idx)), RedByte(color),
                                      GreenByte(color), BlueByte(color));
    }

    void DeviceUpdateMode() override
    {
        const mode* active = ActiveModeOf(*this);
        if(active == nullptr)
        {
            return;
        }
        controller->SetMode(0, LowByte(active->value), LowByte(static_cast<int>(active->speed)));
        DeviceUpdateLEDs();
    }

    Controller* controller;
};
