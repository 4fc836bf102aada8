#pragma once

#include "RGBController.h"
#include "RealtekARGBController.h"

#include <array>
#include <memory>
#include <vector>

class RGBController_RealtekARGB : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RealtekARGB(RealtekARGBController* controller_ptr);
    ~RGBController_RealtekARGB() override;

    // Saves the channel's new LED count in the chip; once every channel has
    // been set the chip applies the counts and is reopened.
    void ResizeZone(int zone_idx, int new_size) override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupModes();
    void SetupZones();

    std::unique_ptr<RealtekARGBController>                  controller;
    std::vector<int>                                        zone_channels;
    std::array<bool, RealtekARGBController::CHANNEL_COUNT>  resized{};
};
