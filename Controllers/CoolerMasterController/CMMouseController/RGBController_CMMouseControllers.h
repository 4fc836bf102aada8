#pragma once

#include "CMMouseControllers.h"
#include "RGBController.h"

#include <memory>

// The Cooler Master mice as one zone each; they start in the mode and with
// the colours the mouse reports.

class RGBController_CMMM711Controller : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMMM711Controller(CMMM711Controller* controller_ptr);
    ~RGBController_CMMM711Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<CMMM711Controller> controller;
};

class RGBController_CMMM712Controller : public RGBController
{
public:
    explicit RGBController_CMMM712Controller(CMMM712Controller* controller_ptr);
    ~RGBController_CMMM712Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<CMMM712Controller> controller;
};

class RGBController_CMMMController : public RGBController
{
public:
    explicit RGBController_CMMMController(CMMMController* controller_ptr);
    ~RGBController_CMMMController() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<CMMMController> controller;
    bool                            buttons = false;
};
