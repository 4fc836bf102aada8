#pragma once

#include "MSIMotherboardAdapter.h"
#include "MSIMotherboardZoneRecordController.h"
#include "RGBController.h"

#include <memory>
#include <vector>

// Device adapter over a 112- or 162-byte zone-record board: fixed zones, the
// generation's effect modes and the board's state read back at start-up.
class RGBController_MSIMotherboardZoneRecord : public RGBController
{
public:
    ~RGBController_MSIMotherboardZoneRecord() override;

    const std::vector<MSIZoneDescriptor>& Descriptors() const { return descriptors; }

protected:
    RGBController_MSIMotherboardZoneRecord(std::unique_ptr<MSIMotherboardZoneRecordController> controller,
                                           MSIGeneration generation, const char* description_text);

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

    std::unique_ptr<MSIMotherboardZoneRecordController> controller;
    std::vector<MSIZoneDescriptor>                      descriptors;
};
