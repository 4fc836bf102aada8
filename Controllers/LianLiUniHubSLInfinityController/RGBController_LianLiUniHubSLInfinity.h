#pragma once

#include "LianLiUniHubSLInfinityController.h"
#include "RGBController.h"

#include <memory>

// Each channel is a zone and every LED of a fan an LED of it. The SL V2
// adapter is the same design with its own numbers.
class RGBController_LianLiUniHubSLInfinity : public RGBController
{
public:
    // What tells the two hubs' adapters apart.
    struct Model
    {
        const char* description;
        uint32_t    custom_brightness;    // where "Custom" starts, of 50
        uint32_t    channels;
    };

    // Takes ownership of the controller.
    explicit RGBController_LianLiUniHubSLInfinity(LianLiUniHubSLInfinityController* controller_ptr);
    ~RGBController_LianLiUniHubSLInfinity() override;

protected:
    RGBController_LianLiUniHubSLInfinity(LianLiUniHubSLInfinityController* controller_ptr, const Model& model);

    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void   SetupZones();
    void   SendZoneColors(uint32_t zone_idx, double scale);
    // Brightness over its maximum for the active mode.
    double ColorScale() const;

    std::unique_ptr<LianLiUniHubSLInfinityController> controller;
    uint32_t                                          channels;
    // Set by the first mode update with a mode other than "Custom".
    bool                                              initialized = false;
};

class RGBController_LianLiUniHubSLV2 : public RGBController_LianLiUniHubSLInfinity
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LianLiUniHubSLV2(LianLiUniHubSLV2Controller* controller_ptr);
};
