#include "ZotacBlackwellGPUControllerDetect.h"

#include "RGBController_ZotacBlackwellGPU.h"
#include "ZotacBlackwellGPUController.h"

DetectedControllers DetectZotacBlackwellGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                       const std::string& name)
{
    // A card has several adapters with the same ids: read before writing anything.
    if(bus->read_byte_data(address, ZotacBlackwellGPUController::REG_PROBE) < 0)
    {
        return {};
    }
    auto* controller = new ZotacBlackwellGPUController(bus, address, name);
    return {new RGBController_ZotacBlackwellGPU(controller, static_cast<uint16_t>(bus->pci_device),
                                                static_cast<uint16_t>(bus->pci_subsystem_device))};
}
