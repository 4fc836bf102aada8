#pragma once

#include "Controllers/ASRockSMBusController/ASRockBoardAdapter.h"
#include "ASRockPolychromeV1SMBusController.h"

#include <cstdint>
#include <vector>

class RGBController_ASRockPolychromeV1SMBus : public ASRockBoardAdapter<ASRockPolychromeV1SMBusController>
{
public:
    // Takes ownership; reads the modes, colours and colour order once.
    explicit RGBController_ASRockPolychromeV1SMBus(ASRockPolychromeV1SMBusController* controller_ptr);
    // Stops the update thread while these hooks still stand.
    ~RGBController_ASRockPolychromeV1SMBus() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    // The controller zone each adapter zone stands for.
    std::vector<uint8_t> zone_index;
};
