#pragma once

#include "QMKVialRGBController.h"
#include "RGBController.h"

#include <memory>

struct QMKVialRGBEffect
{
    uint16_t    id;
    const char* name;
    bool        has_speed;
};

// Indexed by effect id.
extern const QMKVialRGBEffect QMKVialRGBEffects[45];

class RGBController_QMKVialRGB : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_QMKVialRGB(QMKVialRGBController* controller_ptr);
    ~RGBController_QMKVialRGB() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<QMKVialRGBController> controller;
};
