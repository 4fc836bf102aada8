#pragma once

#include "LogitechGLightsyncController.h"
#include "RGBController.h"

#include <memory>
#include <string>
#include <vector>

// A Lightsync mouse with two zones: the DPI indicator (zone byte 0) and the
// logo (zone byte 1).
class RGBController_LogitechGLightsync : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechGLightsync(LogitechGLightsyncController* controller_ptr);
    ~RGBController_LogitechGLightsync() override;

protected:
    // The zones in zone-byte order, each one LED.
    RGBController_LogitechGLightsync(LogitechGLightsyncController* controller_ptr, const std::string& description,
                                     const std::vector<std::string>& zone_names);

    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LogitechGLightsyncController> controller;
};

// A Lightsync mouse with the logo alone (zone byte 0).
class RGBController_LogitechGLightsync1zone : public RGBController_LogitechGLightsync
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechGLightsync1zone(LogitechGLightsyncController* controller_ptr);
};
