#include "ManliGPUControllerDetect.h"

#include "LogManager.h"
#include "ManliGPUController.h"
#include "RGBController_ManliGPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <array>
#include <memory>

DetectedControllers DetectManliGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    const auto& query = ManliGPUController::MODEL_QUERY;
    if(bus->i2c_write_block_data(address, static_cast<int>(query.size()), query.data()) < 0)
    {
        return {};
    }
    // Only whether the card answers counts here; the controller reads the model itself.
    std::array<uint8_t, ManliGPUController::MODEL_REPLY_BYTES> reply{};
    int size = ManliGPUController::MODEL_REPLY_BYTES;
    if(bus->i2c_read_block_data(address, &size, reply.data()) < 0)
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
                                                          PCI_VENDOR_NVIDIA, 0x2684, 0x10DE, 0x167C, 0x49, true);
    return true;
}

[[maybe_unused]] const bool manli_registered = RegisterManliGPUDetectors();
}
