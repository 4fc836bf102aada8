#pragma once

#include "CorsairVengeanceController.h"
#include "RGBController.h"

#include <memory>

class RGBController_CorsairVengeance : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairVengeance(CorsairVengeanceController* controller_ptr);
    ~RGBController_CorsairVengeance() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CorsairVengeanceController> controller;
};
