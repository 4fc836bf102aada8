/*
 * Declares the RGB controller for the mouse, which owns its protocol object and adds mode handling
 * to the colour updates.
 */
#pragma once

#include "CougarRevengerSTController.h"
#include "RGBController.h"

#include <memory>

class RGBController_CougarRevengerST : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CougarRevengerST(CougarRevengerSTController* controller_ptr);
    ~RGBController_CougarRevengerST() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Its constructor has already put the areas in direct mode before it arrives here.
    std::unique_ptr<CougarRevengerSTController> controller;
};
