#pragma once

// What every SteelSeries mouse, headset and mat adapter shares: it owns its
// protocol object, takes its identity from it and stops the update thread
// before the object goes.

#include "RGBController.h"
#include "RGBControllerHelpers.h"

#include <cstdint>
#include <memory>

// One LED of a zone table.
inline led SteelSeriesLED(const char* name, uint32_t value = 0)
{
    led l;
    l.name  = name;
    l.value = value;
    return l;
}

template <class Controller>
class SteelSeriesAdapter : public RGBController
{
public:
    ~SteelSeriesAdapter() override
    {
        Shutdown();
        controller.reset();
    }

protected:
    SteelSeriesAdapter(Controller* controller_ptr, device_type device_kind, const char* device_description)
        : controller(controller_ptr)
    {
        name        = controller->GetDeviceName();
        vendor      = "SteelSeries";
        type        = device_kind;
        description = device_description;
        location    = controller->GetDeviceLocation();
        serial      = controller->GetSerialString();
    }

    // Zone and single-LED updates resend the whole device unless an adapter
    // says otherwise.
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

    // The active mode; a placeholder (all zero) when the index is out of range.
    const mode& ActiveMode() const
    {
        static const mode none;
        const mode*       m = ActiveModeOf(*this);
        return m ? *m : none;
    }

    std::unique_ptr<Controller> controller;
};
