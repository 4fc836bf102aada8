#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "GigabyteAorusCPUCoolerController.h"

#include <memory>

// Every update sends the active mode; the LED colour itself is never sent.
class RGBController_GigabyteCastor3 : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_GigabyteCastor3(GigabyteAorusCPUCoolerController* controller_ptr);
    ~RGBController_GigabyteCastor3() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<GigabyteAorusCPUCoolerController> controller;
};
