#pragma once

// The part every graphics-card adapter on an I2C chip shares: it owns its
// protocol object, takes name and location from it, and sends the whole
// (single) colour for zone and single-LED updates.

#include "RGBController.h"

#include <memory>
#include <string>

template <class Controller>
class I2CCardAdapter : public RGBController
{
public:
    // Takes ownership of the controller. A derived destructor calls
    // Shutdown() first, so that no hook runs while it is being destroyed.
    I2CCardAdapter(Controller* controller_ptr, std::string vendor_name, std::string description_text)
        : controller(controller_ptr)
    {
        name        = controller->GetDeviceName();
        vendor      = std::move(vendor_name);
        description = std::move(description_text);
        location    = controller->GetDeviceLocation();
        type        = DEVICE_TYPE_GPU;
    }

    ~I2CCardAdapter() override
    {
        Shutdown();
    }

protected:
    void DeviceUpdateZoneLEDs(uint32_t) override
    {
        DeviceUpdateLEDs();
    }

    void DeviceUpdateSingleLED(uint32_t) override
    {
        DeviceUpdateLEDs();
    }

    std::unique_ptr<Controller> controller;
};
