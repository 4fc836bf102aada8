#pragma once

#include "LenovoK500Controller.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_LenovoK500 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LenovoK500(LenovoK500Controller* controller_ptr);
    ~RGBController_LenovoK500() override;

    // The keyboard takes its keys only as a whole: both send every key, on
    // the caller's thread, without an update event.
    void UpdateZoneLEDs(uint32_t zone_idx) override;
    void UpdateSingleLED(uint32_t led_idx) override;
    // One fixed key matrix: nothing to resize.
    void ResizeZone(int zone_idx, int new_size) override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    // Gives every lit key the one colour the keyboard will show on all of
    // them, and keeps the key colours as the last pattern sent.
    void MergeCustomColors();

    std::unique_ptr<LenovoK500Controller> controller;
    // The key colours of the last custom pattern sent; guarded by device_mutex.
    std::vector<rgb_color>                custom_colors_sent;
};
