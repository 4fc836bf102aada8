/*
 * Ties a table of GTX 10 series cards to the function that probes for their lighting chip and
 * builds the device. The table is registered during static initialisation; the probe runs later,
 * with the bus, address and name it is handed.
 */
#include "EVGAGPUv1ControllerDetect.h"

#include "Controllers/Common/I2CCardRows.h"
#include "Controllers/Common/I2CHelpers.h"
#include "EVGAGPUv1Controller.h"
#include "RGBController_EVGAGPUv1.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

DetectedControllers DetectEVGAPascalGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    // Every kernel adapter of the card carries its ids and port 1, the lines
    // to its monitors too: build only where the chip acknowledges a read.
    if(bus->port_id != 1 || !AcknowledgesReceiveByte(bus, address))
    {
        return {};
    }
    // The adapter owns the chip object, and the returned list carries the adapter.
    return {new RGBController_EVGAGPUv1(new EVGAGPUv1Controller(bus, address, name))};
}

namespace
{
constexpr uint16_t EVGA_SUBVENDOR = 0x3842;
constexpr uint8_t  FTW_ADDRESS    = 0x49;

// Three rows share device id 0x1B81, so only the subsystem id in the fourth column tells those
// cards apart.
const I2CCardRow FTW_ROWS[] = {
    {"EVGA GeForce GTX 1070 FTW DT Gaming", PCI_VENDOR_NVIDIA, 0x1B81, 0x6274, FTW_ADDRESS},
    {"EVGA GeForce GTX 1070 FTW",           PCI_VENDOR_NVIDIA, 0x1B81, 0x6276, FTW_ADDRESS},
    {"EVGA GeForce GTX 1070 FTW HYBRID",    PCI_VENDOR_NVIDIA, 0x1B81, 0x6278, FTW_ADDRESS},
    {"EVGA GeForce GTX 1070 Ti FTW2",       PCI_VENDOR_NVIDIA, 0x1B82, 0x6775, FTW_ADDRESS},
    {"EVGA GeForce GTX 1080 FTW",           PCI_VENDOR_NVIDIA, 0x1B80, 0x6286, FTW_ADDRESS},
};

bool RegisterEVGAPascalGPUDetectors()
{
    RegisterI2CCardRows(FTW_ROWS, EVGA_SUBVENDOR, DetectEVGAPascalGPUControllers);
    return true;
}

// Exists for its initialiser, which performs the registration; the value is not read.
[[maybe_unused]] const bool evga_pascal_gpu_registered = RegisterEVGAPascalGPUDetectors();
}
