#pragma once

#include "KERVANIInternalUSBV2Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_KERVANIInternalUSBV2 : public RGBController
{
public:
    // Takes ownership of the controller; sends nothing.
    explicit RGBController_KERVANIInternalUSBV2(KERVANIInternalUSBV2Controller* controller_ptr);
    ~RGBController_KERVANIInternalUSBV2() override;

    unsigned int GetControllerZoneCount();

    // For the exit sequence. Each runs under the device's locks, so it never
    // overlaps a hook on the update thread; none may be called after Shutdown.
    void DisableCdcDirect();
    void SendDirectBlackFrame();
    void CloseDevice();

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceUpdateZoneMode(uint32_t zone_idx) override;

private:
    void     SetupModes();
    void     SetupZones();
    void     SendActiveModeToZone(uint32_t zone_idx);
    void     SendZoneFrame(uint32_t zone_idx, const rgb_color* zone_colors);
    uint32_t UsableZoneCount();
    bool     ActiveModeValid();
    uint8_t  ZoneBit(uint32_t zone_idx);

    std::unique_ptr<KERVANIInternalUSBV2Controller> controller;
};
