#pragma once

#include "RGBController.h"
#include "RGBControllerHelpers.h"
#include "RoccatHid.h"

#include <memory>
#include <span>

// The part every Roccat adapter shares: it owns its protocol object, sets
// the identity and stops the update thread before the object goes.
template <class Controller>
class RoccatAdapter : public RGBController
{
public:
    ~RoccatAdapter() override
    {
        Shutdown();
        controller.reset();
    }

protected:
    RoccatAdapter(Controller* controller_ptr, device_type device_kind, const char* device_description)
        : controller(controller_ptr)
    {
        name        = controller->GetDeviceName();
        vendor      = "Roccat";
        type        = device_kind;
        description = device_description;
        location    = controller->GetLocation();
        serial      = controller->GetSerialString();
    }

    // Zone and single-LED updates resend the whole device unless an adapter
    // says otherwise.
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

    void AddModes(std::span<const RoccatModeRow> rows)
    {
        for(const RoccatModeRow& r : rows)
        {
            modes.push_back(RoccatMode(r));
        }
    }

    // The first mode with this value (Direct, mode 0, when none) becomes
    // active, with the given speed and brightness.
    void ShowStoredMode(int32_t value, uint32_t speed, uint32_t brightness)
    {
        int index = ModeIndexOfValue(modes, value, 0);
        active_mode                 = index;
        modes[index].speed          = speed;
        modes[index].brightness     = brightness;
    }

    std::unique_ptr<Controller> controller;
};
