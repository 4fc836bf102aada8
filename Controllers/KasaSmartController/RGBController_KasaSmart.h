#pragma once

#include "KasaSmartController.h"
#include "RGBController.h"

#include <memory>

class RGBController_KasaSmart : public RGBController
{
public:
    explicit RGBController_KasaSmart(std::unique_ptr<KasaSmartController> controller);
    ~RGBController_KasaSmart() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<KasaSmartController> controller;
};
