/*
 * Connects the RGBController interface to the keyboard's report writer; zone and single-LED
 * updates ignore their index and run the full upload.
 */
#pragma once

#include "RGBController.h"
#include "SinowealthKeyboard90Controller.h"

#include <memory>

// 21 modes and one 104-key matrix zone.
class RGBController_SinowealthKeyboard90 : public RGBController
{
public:
    explicit RGBController_SinowealthKeyboard90(SinowealthKeyboard90Controller* controller_ptr);
    ~RGBController_SinowealthKeyboard90() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    // Owned: the raw pointer given to the constructor is deleted through this member.
    std::unique_ptr<SinowealthKeyboard90Controller> controller;
};
