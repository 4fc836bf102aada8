/*
 * Declares the adapter between the generic RGB controller interface and the headset's report
 * sender.
 */
#pragma once

#include "LogitechG933Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_LogitechG933 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechG933(LogitechG933Controller* controller_ptr);
    ~RGBController_LogitechG933() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Owned here and freed by the destructor after Shutdown(), not by the default member order.
    std::unique_ptr<LogitechG933Controller> controller;
};
