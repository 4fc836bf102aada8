#include "PNYGPUControllerDetect.h"

#include "Controllers/Common/I2CCardRows.h"
#include "Controllers/Common/I2CHelpers.h"
#include "PNYARGBEpicXGPUController.h"
#include "PNYLovelaceGPUController.h"
#include "RGBController_PNYARGBEpicXGPU.h"
#include "RGBController_PNYLovelaceGPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

namespace
{
// No register is read: a receive byte tells the adapter the chip sits on.
bool ChipAnswers(i2c_smbus_interface* bus, uint8_t address)
{
    return bus->port_id == 1 && AcknowledgesReceiveByte(bus, address);
}

DetectedControllers DetectEpicX(i2c_smbus_interface* bus, uint8_t address, const std::string& name, bool rear_logo)
{
    if(!ChipAnswers(bus, address))
    {
        return {};
    }
    return {new RGBController_PNYARGBEpicXGPU(new PNYARGBEpicXGPUController(bus, address, name, rear_logo))};
}
}

DetectedControllers DetectPNYARGBEpicXGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    return DetectEpicX(bus, address, name, false);
}

DetectedControllers DetectPNYARGBEpicXGPURearLogoControllers(i2c_smbus_interface* bus, uint8_t address,
                                                             const std::string& name)
{
    return DetectEpicX(bus, address, name, true);
}

DetectedControllers DetectPNYLovelaceGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(!ChipAnswers(bus, address))
    {
        return {};
    }
    return {new RGBController_PNYLovelaceGPU(new PNYLovelaceGPUController(bus, address, name))};
}

namespace
{
constexpr uint8_t PNY_ADDRESS = 0x60;

constexpr auto EPIC_X    = DetectPNYARGBEpicXGPUControllers;
constexpr auto REAR_LOGO = DetectPNYARGBEpicXGPURearLogoControllers;
constexpr auto LOVELACE  = DetectPNYLovelaceGPUControllers;

constexpr I2CCardRow PNY_GPU_ROWS[] = {
    {"PNY GeForce RTX 5060Ti ARGB Epic-X OC", PCI_VENDOR_NVIDIA, 0x2D04, 0x143E, PNY_ADDRESS, EPIC_X},
    {"PNY GeForce RTX 5070 ARGB Epic-X OC", PCI_VENDOR_NVIDIA, 0x2F04, 0x1439, PNY_ADDRESS, EPIC_X},
    {"PNY GeForce RTX 5070Ti ARGB Epic-X", PCI_VENDOR_NVIDIA, 0x2C05, 0x143B, PNY_ADDRESS, EPIC_X},
    {"PNY GeForce RTX 5070Ti ARGB Epic-X OC", PCI_VENDOR_NVIDIA, 0x2C05, 0x143A, PNY_ADDRESS, EPIC_X},
    {"PNY GeForce RTX 5070Ti ARGB Epic-X OC", PCI_VENDOR_NVIDIA, 0x2C05, 0x144A, PNY_ADDRESS, EPIC_X},
    {"PNY GeForce RTX 5080 ARGB Epic-X OC", PCI_VENDOR_NVIDIA, 0x2C02, 0x1435, PNY_ADDRESS, REAR_LOGO},
    {"PNY GeForce RTX 5090 ARGB Epic-X OC", PCI_VENDOR_NVIDIA, 0x2B85, 0x1446, PNY_ADDRESS, REAR_LOGO},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO Epic-X", PCI_VENDOR_NVIDIA, 0x2782, 0x13D4, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO REV1", PCI_VENDOR_NVIDIA, 0x2782, 0x13B1, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO REV2", PCI_VENDOR_NVIDIA, 0x2782, 0x13D5, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4070 Ti XLR8 VERTO OC", PCI_VENDOR_NVIDIA, 0x2782, 0x13B2, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4070 Ti Super XLR8 VERTO OC", PCI_VENDOR_NVIDIA, 0x2705, 0x141C, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4080 XLR8 UPRISING", PCI_VENDOR_NVIDIA, 0x2704, 0x13C2, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4080 XLR8 VERTO", PCI_VENDOR_NVIDIA, 0x2704, 0x13BB, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4080 SUPER XLR8 VERTO", PCI_VENDOR_NVIDIA, 0x2702, 0x1418, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4080 XLR8 Verto Epic-X", PCI_VENDOR_NVIDIA, 0x2704, 0x13BC, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4090 XLR8 VERTO", PCI_VENDOR_NVIDIA, 0x2684, 0x13AE, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4090 XLR8 Verto Epic-X", PCI_VENDOR_NVIDIA, 0x2684, 0x13D8, PNY_ADDRESS, LOVELACE},
    {"PNY GeForce RTX 4090 XLR8 Verto Epic-X OC", PCI_VENDOR_NVIDIA, 0x2684, 0x13D9, PNY_ADDRESS, LOVELACE},
};

bool RegisterPNYGPUDetectors()
{
    RegisterI2CCardRows(PNY_GPU_ROWS, PCI_SUBSYSTEM_VENDOR_PNY);
    return true;
}

[[maybe_unused]] const bool pny_gpu_registered = RegisterPNYGPUDetectors();
}
