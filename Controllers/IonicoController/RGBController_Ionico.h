#pragma once

#include "IonicoController.h"
#include "RGBController.h"

#include <memory>

class RGBController_Ionico : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Ionico(IonicoController* controller_ptr);
    ~RGBController_Ionico() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();

    std::unique_ptr<IonicoController> controller;
};
