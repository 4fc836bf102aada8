#pragma once

#include "KlipschLuminaController.h"
#include "RGBController.h"

#include <memory>

// A preset of the device's own: an effect with two fixed colours.
struct KlipschLuminaPreset
{
    const char* name;
    uint8_t     effect;
    rgb_color   color_1;
    rgb_color   color_2;
};
extern const KlipschLuminaPreset klipsch_lumina_presets[7];

class RGBController_KlipschLumina : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_KlipschLumina(KlipschLuminaController* controller_ptr);
    ~RGBController_KlipschLumina() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void ChooseStartingMode();

    std::unique_ptr<KlipschLuminaController> controller;
};
