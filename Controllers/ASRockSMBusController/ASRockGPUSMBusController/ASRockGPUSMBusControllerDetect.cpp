/*
 * Matches ASRock graphics cards against a table of PCI ids and builds an adapter for a card whose
 * lighting chip reports at least one active channel. The table is registered during static
 * initialisation together with the detect function, which then receives a bus, an address and a
 * name. Detection filters by bus before it sends anything, so a card's other buses get no lighting
 * packets.
 */
#include "ASRockGPUSMBusControllerDetect.h"

#include "ASRockGPUSMBusController.h"
#include "Controllers/Common/I2CCardRows.h"
#include "LogManager.h"
#include "RGBController_ASRockGPUSMBus.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <memory>

namespace
{
constexpr uint8_t  ASROCK_GPU_ADDRESS          = 0x36;
const char* const  INTEL_LIGHTING_BUS_PREFIX   = "Synopsys DesignWare I2C adapter";

// The Arc cards' lighting sits on the designware adapter; the Radeon cards'
// on the display engine's OEM lines, whatever vendor id the bus carries.
bool IsLightingBus(const i2c_smbus_interface* bus)
{
    // Vendor and name must both match; the name is compared by prefix only, so whatever follows it
    // is accepted.
    if(bus->pci_vendor == PCI_VENDOR_INTEL_GPU && BusName(bus).starts_with(INTEL_LIGHTING_BUS_PREFIX))
    {
        return true;
    }
    return HasAmdOemBusName(bus);
}

// The three 0x744C rows and the three 0x7550 rows differ only in the fourth value, so that one
// tells the cards apart. The subsystem vendor is the same for the whole table and is given at
// registration.
const I2CCardRow ASROCK_GPU_ROWS[] = {
    {"ASRock Radeon RX 7900 XTX Phantom Gaming",         PCI_VENDOR_AMD_GPU,   0x744C, 0x5304, ASROCK_GPU_ADDRESS},
    {"ASRock Radeon RX 7900 XTX Taichi 24GB OC",         PCI_VENDOR_AMD_GPU,   0x744C, 0x5305, ASROCK_GPU_ADDRESS},
    {"ASRock Radeon RX 7900 XT Phantom Gaming 20GB OC",  PCI_VENDOR_AMD_GPU,   0x744C, 0x5308, ASROCK_GPU_ADDRESS},
    {"ASRock Radeon RX 9070 XT Steel Legend",            PCI_VENDOR_AMD_GPU,   0x7550, 0x5403, ASROCK_GPU_ADDRESS},
    {"ASRock Radeon RX 9070 XT Steel Legend Dark",       PCI_VENDOR_AMD_GPU,   0x7550, 0x5414, ASROCK_GPU_ADDRESS},
    {"ASRock Radeon RX 9070 XT Taichi 16GB OC",          PCI_VENDOR_AMD_GPU,   0x7550, 0x5401, ASROCK_GPU_ADDRESS},
    {"ASRock Radeon RX 9060 XT Steel Legend",            PCI_VENDOR_AMD_GPU,   0x7590, 0x5407, ASROCK_GPU_ADDRESS},
    {"ASRock Intel Arc B580 Steel Legend 12GB OC",       PCI_VENDOR_INTEL_GPU, 0xE20B, 0x6020, ASROCK_GPU_ADDRESS},
};
}

DetectedControllers DetectASRockGPUSMBusControllers(i2c_smbus_interface* bus, uint8_t address,
                                                    const std::string& name)
{
    if(!IsLightingBus(bus))
    {
        return {};
    }
    LOG_DEBUG("[ASRock GPU] Checking GPU I2C bus for RGB controller at 0x%02X", address);
    auto controller = std::make_unique<ASRockGPUSMBusController>(bus, address, name);
    // The channels must be read before the adapter is built, because its constructor makes its
    // zones from them. On failure the unique_ptr frees the controller.
    if(!controller->ReadChannelConfiguration())
    {
        LOG_WARNING("[ASRock GPU] No active channels found, device not registered");
        return {};
    }
    return {new RGBController_ASRockGPUSMBus(controller.release())};
}

namespace
{
bool RegisterASRockGPUDetectors()
{
    RegisterI2CCardRows(ASROCK_GPU_ROWS, PCI_SUBSYSTEM_VENDOR_ASROCK, DetectASRockGPUSMBusControllers);
    return true;
}

// Exists for the side effect of its initialiser; the value itself is not read.
[[maybe_unused]] const bool asrock_gpu_registered = RegisterASRockGPUDetectors();
}
