#include "EVGAAmpereGPUControllerDetect.h"

#include "EVGAGPUv3Controller.h"
#include "LogManager.h"
#include "RGBController_EVGAGPUv3.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <memory>

DetectedControllers DetectEVGAAmpereGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(bus->port_id != 1)
    {
        return {};
    }
    auto controller = std::make_unique<EVGAGPUv3Controller>(bus, address, name);
    if(controller->ReadFirmwareVersion().empty())
    {
        LOG_INFO("[%s] Failed to get a valid FW version, does the i2c interface support "
                 "`i2c_smbus_read_i2c_block_data`?",
                 name.c_str());
        return {};
    }
    return {new RGBController_EVGAGPUv3(controller.release())};
}

namespace
{
bool RegisterEVGAAmpereGPUDetectors()
{
    RegisterI2CCardRows({EVGA_AMPERE_GPU_ROWS, EVGA_AMPERE_GPU_ROW_COUNT}, PCI_SUBSYSTEM_VENDOR_EVGA,
                        DetectEVGAAmpereGPUControllers);
    return true;
}

[[maybe_unused]] const bool evga_ampere_gpu_registered = RegisterEVGAAmpereGPUDetectors();
}
