#pragma once

#include "CMMouseControllers.h"
#include "Controllers/CoolerMasterController/CMAdapter.h"

// The Cooler Master mice as one zone each; they start in the mode and with
// the colours the mouse reports.

class RGBController_CMMM711Controller : public CMAdapter<CMMM711Controller>
{
public:
    explicit RGBController_CMMM711Controller(CMMM711Controller* controller_ptr);
    ~RGBController_CMMM711Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};

class RGBController_CMMM712Controller : public CMAdapter<CMMM712Controller>
{
public:
    explicit RGBController_CMMM712Controller(CMMM712Controller* controller_ptr);
    ~RGBController_CMMM712Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};

class RGBController_CMMMController : public CMAdapter<CMMMController>
{
public:
    explicit RGBController_CMMMController(CMMMController* controller_ptr);
    ~RGBController_CMMMController() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    bool buttons = false;
};
