#pragma once

// What the Cooler Master peripheral adapters share: the protocol object they
// own, their identity taken from it, and zone and single-LED updates that
// send every LED.

#include "RGBController.h"

#include <memory>
#include <string>
#include <utility>

template <class Controller>
class CMAdapter : public RGBController
{
protected:
    // Takes ownership of the controller. Each adapter's destructor calls
    // Shutdown(); the controller goes after it.
    explicit CMAdapter(Controller* controller_ptr) : controller(controller_ptr) {}

    // Name, vendor, type and description; serial and location from the
    // controller.
    void SetIdentity(std::string device_name, std::string device_vendor, device_type device_type_,
                     std::string device_description)
    {
        name        = std::move(device_name);
        vendor      = std::move(device_vendor);
        type        = device_type_;
        description = std::move(device_description);
        serial      = controller->GetSerialString();
        location    = controller->GetDeviceLocation();
    }

    // Colour 0 of the active mode, when it has a colour of its own.
    void SetActiveModeColor(rgb_color colour)
    {
        if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
        {
            return;
        }
        mode& active = modes[static_cast<std::size_t>(active_mode)];
        if(active.color_mode == MODE_COLORS_MODE_SPECIFIC && !active.colors.empty())
        {
            active.colors[0] = colour;
        }
    }

    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

    std::unique_ptr<Controller> controller;
};
