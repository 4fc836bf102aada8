#pragma once

#include "CorsairHydroController.h"
#include "RGBController.h"

#include <memory>

class RGBController_CorsairHydro : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairHydro(CorsairHydroController* controller_ptr);
    ~RGBController_CorsairHydro() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CorsairHydroController> controller;
};

// The one zone of a Hydro pump head: "Pump Zone" holding "Pump LED".
void SetupHydroPumpZone(RGBController& device);
