#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "MSIGPUv2Controller.h"

#include <cstdint>

class RGBController_MSIGPUv2 : public I2CCardAdapter<MSIGPUv2Controller>
{
public:
    // Takes ownership of the controller. `card_id` is PCI device << 16 | PCI
    // subsystem device of the card's bus; it picks the mode set. Sends nothing.
    RGBController_MSIGPUv2(MSIGPUv2Controller* controller_ptr, uint32_t card_id);
    ~RGBController_MSIGPUv2() override;

    // Writes mode `m` with the device colour and its own colours.
    void ApplyMode(const mode& m);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupModes(uint32_t card_id);
    void SetupZones();
    void WriteSequence(const mode& m);

    bool extended_modes = false;
    bool fast           = false;
};
