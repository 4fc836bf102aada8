#pragma once

#include "EdifierHaloController.h"
#include "RGBController.h"

#include <memory>

// What the sound bar's two adapters share: the protocol object, which lives
// until the last of them is gone, and the one-shot flags that swallow the
// first LED update and the first mode update after construction.
class RGBController_EdifierHaloPixelbarBase : public RGBController
{
protected:
    explicit RGBController_EdifierHaloPixelbarBase(std::shared_ptr<EdifierHaloController> controller_ptr);

    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

    // True once the flag was already set; sets it.
    static bool Primed(bool& flag);
    // Colour of LED 0, white when there is none.
    rgb_color FirstColorOrWhite() const;

    std::shared_ptr<EdifierHaloController> controller;
    bool                                   leds_primed = false;
    bool                                   mode_primed = false;
};

class RGBController_EdifierHaloPixelbarAmbient : public RGBController_EdifierHaloPixelbarBase
{
public:
    explicit RGBController_EdifierHaloPixelbarAmbient(std::shared_ptr<EdifierHaloController> controller_ptr);
    ~RGBController_EdifierHaloPixelbarAmbient() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};

class RGBController_EdifierHaloPixelbarScreen : public RGBController_EdifierHaloPixelbarBase
{
public:
    explicit RGBController_EdifierHaloPixelbarScreen(std::shared_ptr<EdifierHaloController> controller_ptr);
    ~RGBController_EdifierHaloPixelbarScreen() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
