#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "MSIMonitorController.h"

#include <memory>

// A monitor on the 9-LED protocol: every frame carries the mode and the colours.
class RGBController_MSIMonitor : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_MSIMonitor(MSIMonitorController* controller_ptr);
    ~RGBController_MSIMonitor() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void Send(uint8_t trailing_flag);

    std::unique_ptr<MSIMonitorController> controller;
};

// A monitor on the 24-LED protocol, with hardware effects that can be saved.
class RGBController_MSIMonitor72 : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller. `reverse`: colours go out last LED first.
    RGBController_MSIMonitor72(MSIMonitorController* controller_ptr, uint32_t led_count, bool reverse, bool mirror);
    ~RGBController_MSIMonitor72() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SendActiveMode(bool save);

    std::unique_ptr<MSIMonitorController> controller;
    uint32_t                              led_count;
    bool                                  reverse;
    bool                                  mirror;
};
