/*
 * Declares the adapter that maps RGBController's device overrides onto a 761-byte protocol object,
 * with private helpers for zone setup and per-LED writes.
 */
#pragma once

#include "Controllers/MSIMotherboardController/MSIMotherboard761Controller/MSIMotherboard761Controller.h"
#include "Controllers/MSIMotherboardController/MSIMotherboardAdapter.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_MSIMotherboard761 : public RGBController
{
public:
    explicit RGBController_MSIMotherboard761(std::unique_ptr<MSIMotherboard761Controller> controller);
    ~RGBController_MSIMotherboard761() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void UpdateZone(std::size_t zone_idx);
    void UpdateLed(std::size_t zone_idx, uint32_t led_idx);

    std::unique_ptr<MSIMotherboard761Controller> controller;
    /* Runs parallel to zones: descriptors[i] supplies the name and code of zones[i]. */
    std::vector<MSIZoneDescriptor>               descriptors;
    /* A header code, not a zone index; 0 means no resizable zone is recorded. */
    int                                          last_resizable_zone = 0;
};
