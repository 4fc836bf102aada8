/*
 * Connects the table of EVGA RTX 20 cards to the function that confirms the lighting controller
 * and builds its device. Registration happens during static initialisation and hands over the
 * rows, the EVGA subsystem vendor and the detection function together. Detection then works on one
 * bus at a time: matching ids are not enough, since the chip itself must also answer before
 * anything is created.
 */
#include "EVGAGPUv2ControllerDetect.h"

#include "Controllers/Common/I2CCardRows.h"
#include "Controllers/Common/I2CHelpers.h"
#include "EVGAGPUv2Controller.h"
#include "RGBController_EVGAGPUv2.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

namespace
{
// Every row uses this address, so a card whose controller sits elsewhere needs a different value
// in its last column.
constexpr uint8_t  EVGA_TURING_ADDRESS       = 0x49;

// The columns are name, PCI vendor, device id, subsystem device id and I2C address. A device id
// alone does not identify a card: 0x1F07 covers the 2070 XC Gaming, XC OC and FTW3 Ultra OC, which
// differ only in 0x2172, 0x2173 and 0x2277. The subsystem ids in this table are all distinct, so a
// new row needs its own pair or two names would claim the same card.
const I2CCardRow EVGA_TURING_ROWS[] = {
    {"EVGA GeForce RTX 2070 XC Black",                      PCI_VENDOR_NVIDIA, 0x1F02, 0x2071, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 XC Gaming",                     PCI_VENDOR_NVIDIA, 0x1F07, 0x2172, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 XC OC",                         PCI_VENDOR_NVIDIA, 0x1F07, 0x2173, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 FTW3 Ultra OC",                 PCI_VENDOR_NVIDIA, 0x1F07, 0x2277, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 SUPER XC Gaming",               PCI_VENDOR_NVIDIA, 0x1E84, 0x3172, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 SUPER XC Ultra",                PCI_VENDOR_NVIDIA, 0x1E84, 0x3173, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 SUPER XC Ultra+",               PCI_VENDOR_NVIDIA, 0x1E84, 0x3175, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 SUPER FTW3 Ultra",              PCI_VENDOR_NVIDIA, 0x1E84, 0x3277, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2070 SUPER FTW3 Ultra+",             PCI_VENDOR_NVIDIA, 0x1E84, 0x3377, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 Black",                         PCI_VENDOR_NVIDIA, 0x1E82, 0x2081, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 XC Black",                      PCI_VENDOR_NVIDIA, 0x1E87, 0x2082, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 XC Gaming",                     PCI_VENDOR_NVIDIA, 0x1E87, 0x2182, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 XC Ultra Gaming",               PCI_VENDOR_NVIDIA, 0x1E87, 0x2183, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 XC Hybrid Gaming",              PCI_VENDOR_NVIDIA, 0x1E87, 0x2184, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 SUPER XC Gaming",               PCI_VENDOR_NVIDIA, 0x1E81, 0x3182, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 SUPER XC Ultra",                PCI_VENDOR_NVIDIA, 0x1E81, 0x3183, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 SUPER XC Hybrid Gaming",        PCI_VENDOR_NVIDIA, 0x1E81, 0x3188, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 SUPER FTW3 Ultra",              PCI_VENDOR_NVIDIA, 0x1E81, 0x3287, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 SUPER FTW3 Hybrid OC",          PCI_VENDOR_NVIDIA, 0x1E81, 0x3288, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 SUPER FTW3 Ultra Hydro Copper", PCI_VENDOR_NVIDIA, 0x1E81, 0x3289, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 Ti Black",                      PCI_VENDOR_NVIDIA, 0x1E04, 0x2281, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 Ti XC Ultra",                   PCI_VENDOR_NVIDIA, 0x1E07, 0x2383, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 Ti XC HYBRID GAMING",           PCI_VENDOR_NVIDIA, 0x1E07, 0x2384, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 Ti XC HYDRO COPPER",            PCI_VENDOR_NVIDIA, 0x1E04, 0x2389, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 Ti FTW3 Ultra",                 PCI_VENDOR_NVIDIA, 0x1E07, 0x2487, EVGA_TURING_ADDRESS},
    {"EVGA GeForce RTX 2080 Ti FTW3 Ultra Hydro Copper",    PCI_VENDOR_NVIDIA, 0x1E07, 0x2489, EVGA_TURING_ADDRESS},
};
}

DetectedControllers DetectEVGATuringGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    // Every adapter of the card carries its ids: only the one on port 1
    // where the controller answers gets a device.
    if(bus->port_id != 1 || !AcknowledgesReceiveByte(bus, address))
    {
        // The port test comes first and short-circuits, so a bus on another port is turned away
        // without being probed. An empty list means no device on this bus.
        return {};
    }
    // Ownership passes inwards: the adapter takes the controller, and the list hands the adapter
    // to the caller.
    return {new RGBController_EVGAGPUv2(new EVGAGPUv2Controller(bus, address, name))};
}

namespace
{
// Returns a value only so that it can serve as the initialiser of the constant below.
bool RegisterEVGATuringGPUDetectors()
{
    // The subsystem vendor is the same for all rows, so it is given once here and not repeated in
    // the table.
    RegisterI2CCardRows(EVGA_TURING_ROWS, PCI_SUBSYSTEM_VENDOR_EVGA, DetectEVGATuringGPUControllers);
    return true;
}

// Initialising this constant performs the registration. Nothing reads it, hence the maybe_unused.
[[maybe_unused]] const bool evga_turing_registered = RegisterEVGATuringGPUDetectors();
}
