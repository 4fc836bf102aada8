#pragma once

#include "Controllers/NZXTHue2Controller/NZXTPerZoneModes.h"
#include "CorsairLightingNodeController.h"

#include <cstdint>
#include <memory>
#include <vector>

// Both channels as user-sized zones of up to 204 LEDs, "Direct" and ten
// hardware effects that each zone may also run on its own.
class RGBController_CorsairLightingNode : public NZXTPerZoneModesAdapter
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairLightingNode(CorsairLightingNodeController* controller_ptr);
    ~RGBController_CorsairLightingNode() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void SendZoneEffect(uint32_t zone_idx, const mode& effect) override;

private:
    void SetupZones();

    std::unique_ptr<CorsairLightingNodeController> controller;
    std::vector<uint32_t> led_zones;    // each LED's zone, in LED order
};
