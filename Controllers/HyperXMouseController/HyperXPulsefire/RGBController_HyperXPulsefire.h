#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXPulsefireControllers.h"
#include "RGBController.h"
#include "RGBControllerHelpers.h"

#include <chrono>

#include <memory>

// What the Pulsefire adapters share: the identity, the zones and a keep-alive
// that asks for a frame while "Direct" (mode 0) is active and the last frame
// is older than the model's threshold, checking every 10 ms.
template <class Controller>
class RGBController_HyperXPulsefireBase : public RGBController
{
public:
    ~RGBController_HyperXPulsefireBase() override
    {
        StopThreads();
        controller.reset();
    }

protected:
    RGBController_HyperXPulsefireBase(Controller* controller_ptr, const char* model_description, mode direct,
                                      const std::vector<FixedZoneSpec>& zone_specs, Clock::duration threshold)
        : controller(controller_ptr), keepalive(*this, std::chrono::milliseconds(10), threshold)
    {
        name        = controller->GetDeviceName();
        vendor      = "HyperX";
        description = model_description;
        location    = controller->GetDeviceLocation();
        serial      = controller->GetSerialString();
        type        = DEVICE_TYPE_MOUSE;
        modes.push_back(direct);
        SetupFixedZones(*this, zone_specs);
    }

    // The keep-alive wakes the update thread, which runs the model's hooks:
    // each model starts it at the end of its constructor and stops both in
    // its destructor, while its hooks are still its own.
    void StopThreads()
    {
        keepalive.Stop();
        Shutdown();
    }

    std::unique_ptr<Controller> controller;
    DirectModeKeepalive         keepalive;
};

class RGBController_HyperXPulsefireFPSPro : public RGBController_HyperXPulsefireBase<HyperXPulsefireFPSProController>
{
public:
    explicit RGBController_HyperXPulsefireFPSPro(HyperXPulsefireFPSProController* controller_ptr);
    ~RGBController_HyperXPulsefireFPSPro() override { StopThreads(); }

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }
};

class RGBController_HyperXPulsefireHaste : public RGBController_HyperXPulsefireBase<HyperXPulsefireHasteController>
{
public:
    explicit RGBController_HyperXPulsefireHaste(HyperXPulsefireHasteController* controller_ptr);
    ~RGBController_HyperXPulsefireHaste() override { StopThreads(); }

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }
};

// The mode's brightness is shown but never sent: no report carries it.
class RGBController_HyperXPulsefireRaid : public RGBController_HyperXPulsefireBase<HyperXPulsefireRaidController>
{
public:
    explicit RGBController_HyperXPulsefireRaid(HyperXPulsefireRaidController* controller_ptr);
    ~RGBController_HyperXPulsefireRaid() override { StopThreads(); }

protected:
    void DeviceUpdateLEDs() override { DeviceUpdateSingleLED(0); }
    void DeviceUpdateZoneLEDs(uint32_t zone) override { DeviceUpdateSingleLED(zone); }
    void DeviceUpdateSingleLED(uint32_t led) override;
};

class RGBController_HyperXPulsefireSurge : public RGBController_HyperXPulsefireBase<HyperXPulsefireSurgeController>
{
public:
    explicit RGBController_HyperXPulsefireSurge(HyperXPulsefireSurgeController* controller_ptr);
    ~RGBController_HyperXPulsefireSurge() override { StopThreads(); }

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }
};
