#include "ManliGPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "ManliGPUController.h"
#include "RGBController_ManliGPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <memory>

DetectedControllers DetectManliGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    // Only whether the card answers counts here; the controller reads the model itself.
    if(!QueryRawText(bus, address, ManliGPUController::MODEL_QUERY))
    {
        return {};
    }
    auto device = std::make_unique<RGBController_ManliGPU>(new ManliGPUController(bus, address, name));
    if(device->GetModelZoneCount() <= 0)
    {
        LOG_ERROR("[%s] RGB controller not registered - invalid zone count: %d", name.c_str(),
                  device->GetModelZoneCount());
        return {};
    }
    return {device.release()};
}

namespace
{
bool RegisterManliGPUDetectors()
{
    DetectionManager::Get()->RegisterI2CPCIDeviceDetector("MANLI GeForce RTX 4090 Gallardo", DetectManliGPUControllers,
                                                          PCI_VENDOR_NVIDIA, 0x2684, PCI_VENDOR_NVIDIA, 0x167C, 0x49, true);
    return true;
}

[[maybe_unused]] const bool manli_registered = RegisterManliGPUDetectors();
}
