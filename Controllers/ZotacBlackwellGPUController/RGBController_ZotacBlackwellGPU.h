#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "ZotacBlackwellGPUController.h"

#include <string>
#include <vector>

class RGBController_ZotacBlackwellGPU : public I2CCardAdapter<ZotacBlackwellGPUController>
{
public:
    // Takes ownership of the controller; the card's PCI device and subsystem
    // device ids choose its zones.
    RGBController_ZotacBlackwellGPU(ZotacBlackwellGPUController* controller_ptr, uint16_t pci_device,
                                    uint16_t pci_subsystem_device);
    ~RGBController_ZotacBlackwellGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::vector<std::string> zone_names;
};
