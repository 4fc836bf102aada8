#include "MSIGPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "MSIGPUController.h"
#include "MSIGPUv2Controller/MSIGPUv2Controller.h"
#include "MSIGPUv2Controller/RGBController_MSIGPUv2.h"
#include "RGBController_MSIGPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

// Neither map has an identity register. Every kernel adapter of a card carries
// its ids, the lines to its monitors too: build only where a chip acknowledges
// a receive byte at the address, so nothing is written to the other lines.
DetectedControllers DetectMSIGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(!PassesGPUBusFilter(bus) || !AcknowledgesReceiveByte(bus, address))
    {
        return {};
    }
    return {new RGBController_MSIGPU(new MSIGPUController(bus, address, name))};
}

DetectedControllers DetectMSIGPUv2Controllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(bus->pci_vendor == PCI_VENDOR_NVIDIA && bus->port_id != 1)
    {
        return {};
    }
    if(!AcknowledgesReceiveByte(bus, address))
    {
        return {};
    }
    const uint32_t card_id = static_cast<uint32_t>(bus->pci_device & 0xFFFF) << 16
                           | static_cast<uint32_t>(bus->pci_subsystem_device & 0xFFFF);
    return {new RGBController_MSIGPUv2(new MSIGPUv2Controller(bus, address, name), card_id)};
}

namespace
{
bool RegisterMSIGPUDetectors()
{
    RegisterI2CCardRows({MSI_GPU_ROWS, MSI_GPU_ROW_COUNT}, PCI_SUBSYSTEM_VENDOR_MSI, DetectMSIGPUControllers);
    RegisterI2CCardRows({MSI_GPU_V2_ROWS, MSI_GPU_V2_ROW_COUNT}, PCI_SUBSYSTEM_VENDOR_MSI, DetectMSIGPUv2Controllers);
    return true;
}

[[maybe_unused]] const bool msi_gpu_registered = RegisterMSIGPUDetectors();
}
