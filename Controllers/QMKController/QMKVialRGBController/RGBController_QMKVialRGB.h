#pragma once

#include "QMKVialRGBController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

struct QMKVialRGBEffect
{
    uint16_t    id;
    const char* name;
    bool        has_speed;
};

// Indexed by effect id.
extern const QMKVialRGBEffect QMKVialRGBEffects[45];

// Zone and single-LED updates send the whole frame.
class RGBController_QMKVialRGB : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_QMKVialRGB(QMKVialRGBController* controller_ptr);
    ~RGBController_QMKVialRGB() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<QMKVialRGBController> controller;
};
