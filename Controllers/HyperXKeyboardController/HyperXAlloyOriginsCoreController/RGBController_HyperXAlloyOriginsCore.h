#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXAlloyOriginsCoreController.h"
#include "RGBController.h"

#include <memory>

// The LED hook only fills the colour buffer; the keep-alive thread sends it
// every 10 ms while "Direct" is active.
class RGBController_HyperXAlloyOriginsCore : public RGBController
{
public:
    // Takes ownership of the controller; reads the variant and starts the keep-alive thread.
    explicit RGBController_HyperXAlloyOriginsCore(HyperXAlloyOriginsCoreController* controller_ptr);
    ~RGBController_HyperXAlloyOriginsCore() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<HyperXAlloyOriginsCoreController> controller;
    int32_t                                           variant = 0;
    DirectModeKeepalive                               keepalive;
};
