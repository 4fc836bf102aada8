#pragma once

#include "Controllers/NZXTHue2Controller/NZXTPerZoneModes.h"
#include "ZalmanZSyncController.h"

#include <cstdint>
#include <memory>
#include <vector>

// Per-header effects follow the NZXT hubs' rule; Direct has the value 0xFFFF.
class RGBController_ZalmanZSync : public NZXTPerZoneModesAdapter
{
public:
    // Takes ownership of the controller; deleting it stops its keep-alive thread.
    explicit RGBController_ZalmanZSync(ZalmanZSyncController* controller_ptr);
    ~RGBController_ZalmanZSync() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void SendZoneEffect(uint32_t zone_idx, const mode& effect) override;

private:
    void SetupZones();

    std::unique_ptr<ZalmanZSyncController> controller;
    std::vector<uint32_t>                  led_zone;    // zone index of each LED
};
