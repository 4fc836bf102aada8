#pragma once

#include "NVIDIAIlluminationV1Controller_Windows_Linux.h"
#include "RGBController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// One zone with one LED per illumination zone the driver reports; every
// update sends every zone.
class RGBController_NVIDIAIlluminationV1 : public RGBController
{
public:
    // Takes ownership of the controller; reads the zones and their colours.
    explicit RGBController_NVIDIAIlluminationV1(NVIDIAIlluminationV1Controller* controller_ptr);
    ~RGBController_NVIDIAIlluminationV1() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone) override;
    void DeviceUpdateSingleLED(uint32_t led) override;
    void DeviceUpdateMode() override;

private:
    void SendZone(size_t zone_idx, const mode& active);

    std::unique_ptr<NVIDIAIlluminationV1Controller> controller;
    std::vector<uint8_t>                            zone_indices;
    std::vector<int32_t>                            zone_types;
    std::map<int32_t, const char*>                  zone_type_names;
};
