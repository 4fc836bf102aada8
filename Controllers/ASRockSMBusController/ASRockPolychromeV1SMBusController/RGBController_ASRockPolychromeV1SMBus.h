#pragma once

#include "ASRockPolychromeV1SMBusController.h"
#include "RGBController.h"

#include <cstdint>
#include <vector>

class RGBController_ASRockPolychromeV1SMBus : public RGBController
{
public:
    // Takes ownership; reads the modes, colours and colour order once.
    explicit RGBController_ASRockPolychromeV1SMBus(ASRockPolychromeV1SMBusController* controller_ptr);
    ~RGBController_ASRockPolychromeV1SMBus() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    ASRockPolychromeV1SMBusController* controller;
    // The controller zone each adapter zone stands for.
    std::vector<uint8_t>               zone_index;
};
