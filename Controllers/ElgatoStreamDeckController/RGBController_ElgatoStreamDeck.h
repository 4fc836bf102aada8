#pragma once

#include "ElgatoStreamDeckController.h"
#include "RGBController.h"

#include <memory>

class RGBController_ElgatoStreamDeck : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ElgatoStreamDeck(ElgatoStreamDeckController* controller_ptr);
    ~RGBController_ElgatoStreamDeck() override;

    // Encodes every key's picture and sends all fifteen.
    void DeviceUpdateLEDs() override;

protected:
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<ElgatoStreamDeckController> controller;
};
