/*
 * Declares the RGB device that owns one lamp controller and turns colour and mode updates into
 * calls on it.
 */
#pragma once

#include "KasaSmartController.h"
#include "Controllers/Common/LampDevices.h"
#include "RGBController.h"

#include <memory>

class RGBController_KasaSmart : public LampRGBController
{
public:
    explicit RGBController_KasaSmart(std::unique_ptr<KasaSmartController> controller);
    ~RGBController_KasaSmart() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<KasaSmartController> controller;
};
