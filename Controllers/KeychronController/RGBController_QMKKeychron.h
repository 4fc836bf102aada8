#pragma once

#include "QMKKeychronController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

// Zone and single-LED updates send the whole frame.
class RGBController_QMKKeychron : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_QMKKeychron(QMKKeychronController* controller_ptr);
    ~RGBController_QMKKeychron() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();

    std::unique_ptr<QMKKeychronController> controller;
};
