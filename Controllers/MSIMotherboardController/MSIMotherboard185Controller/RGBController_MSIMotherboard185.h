#pragma once

#include "Controllers/MSIMotherboardController/MSIMotherboard185Controller/MSIMotherboard185Controller.h"
#include "Controllers/MSIMotherboardController/MSIMotherboardAdapter.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_MSIMotherboard185 : public RGBController
{
public:
    explicit RGBController_MSIMotherboard185(std::unique_ptr<MSIMotherboard185Controller> controller);
    ~RGBController_MSIMotherboard185() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void        SetupZones();
    void        ReadBackZoneState();
    void        UpdateLed(std::size_t zone_idx, uint32_t led_idx);
    void        UpdateZone(std::size_t zone_idx);
    void        EnterDirectIfNeeded();

    std::unique_ptr<MSIMotherboard185Controller> controller;
    std::vector<MSIZoneDescriptor>               descriptors;
    int                                          last_resizable_zone = 0;
};
