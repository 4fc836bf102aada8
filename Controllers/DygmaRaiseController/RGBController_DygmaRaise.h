/*
 * Declares the Raise as an RGB device that owns its DygmaRaiseController, builds its zones at
 * construction and takes frame, zone and single-LED updates.
 */
#pragma once

#include "DygmaRaiseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_DygmaRaise : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_DygmaRaise(DygmaRaiseController* controller_ptr);
    ~RGBController_DygmaRaise() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SetupZones();

    std::unique_ptr<DygmaRaiseController> controller;
};
