/*
 * Declares the RGB device for one LIFX lamp, which owns the LIFXController it is given and sends
 * colour updates through it.
 */
#pragma once

#include "LIFXController.h"
#include "Controllers/Common/LampDevices.h"
#include "RGBController.h"

#include <memory>

class RGBController_LIFX : public LampRGBController
{
public:
    explicit RGBController_LIFX(std::unique_ptr<LIFXController> controller);
    ~RGBController_LIFX() override;

protected:
    void SetupZones();
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<LIFXController> controller;
};
