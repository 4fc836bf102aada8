#include "EVGAGP102GPUControllerDetect.h"

#include "Controllers/Common/I2CCardRows.h"
#include "EVGAGP102Controller.h"
#include "RGBController_EVGAGP102.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <memory>
#include <vector>

DetectedControllers DetectEVGAGP102GPUControllers(i2c_smbus_interface* bus, uint8_t, const std::string& name)
{
    if(bus->port_id != 1)
    {
        return {};
    }
    std::vector<EVGAGP102Controller*> found;
    for(const EVGAGP102ZoneInfo& zone : EVGAGP102ZoneTable)
    {
        auto controller = std::make_unique<EVGAGP102Controller>(bus, zone, name);
        if(controller->ProbeZone())
        {
            found.push_back(controller.release());
        }
    }
    if(found.empty())
    {
        return {};
    }
    return {new RGBController_EVGAGP102(std::move(found))};
}

namespace
{
// The zones carry their own addresses.
constexpr uint8_t NO_ADDRESS = 0x00;

const I2CCardRow GP102_ROWS[] = {
    {"EVGA GeForce GTX 1070 FTW2 Gaming",    PCI_VENDOR_NVIDIA, 0x1B81, 0x6676, NO_ADDRESS},
    {"EVGA GeForce GTX 1080 FTW2 Gaming",    PCI_VENDOR_NVIDIA, 0x1B80, 0x6686, NO_ADDRESS},
    {"EVGA GeForce GTX 1080 FTW2 11G",       PCI_VENDOR_NVIDIA, 0x1B80, 0x6687, NO_ADDRESS},
    {"EVGA GeForce GTX 1080 FTW2 DT",        PCI_VENDOR_NVIDIA, 0x1B80, 0x6684, NO_ADDRESS},
    {"EVGA GeForce GTX 1080 Ti SC2 Gaming",  PCI_VENDOR_NVIDIA, 0x1B06, 0x6593, NO_ADDRESS},
    {"EVGA GeForce GTX 1080 Ti FTW3",        PCI_VENDOR_NVIDIA, 0x1B06, 0x6696, NO_ADDRESS},
    {"EVGA GeForce GTX 1080 Ti FTW3 Hybrid", PCI_VENDOR_NVIDIA, 0x1B06, 0x6698, NO_ADDRESS},
    {"EVGA GeForce GTX 1080 Ti K|NGP|N",     PCI_VENDOR_NVIDIA, 0x1B06, 0x6798, NO_ADDRESS},
};

bool RegisterEVGAGP102GPUDetectors()
{
    RegisterI2CCardRows(GP102_ROWS, PCI_SUBSYSTEM_VENDOR_EVGA, DetectEVGAGP102GPUControllers);
    return true;
}

[[maybe_unused]] const bool evga_gp102_gpu_registered = RegisterEVGAGP102GPUDetectors();
}
