#include "GigabyteRGBFusion2BlackwellGPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "RGBController_RGBFusion2BlackwellGPU.h"
#include "RGBFusion2BlackwellGPUController.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"


namespace
{
constexpr const char* PROBE_LOG_NAME = "Gigabyte RGB Fusion2 Blackwell GPU";
}

bool TestForGigabyteRGBFusion2BlackwellGPUController(i2c_smbus_interface* bus, uint8_t address)
{
    if(IsAmdNonOemBus(bus))
    {
        return false;
    }
    // Whether the probe went out shows in the answer.
    WriteRawI2C(bus, address, RGBFusion2BlackwellCommandPacket(RGBFUSION2_BLACKWELL_CMD_PROBE));
    uint8_t answer[RGBFUSION2_BLACKWELL_PROBE_ANSWER_BYTES];
    if(ReadRawI2C(bus, address, answer) >= 0 && IsRGBFusion2BlackwellProbeAnswer(answer))
    {
        return true;
    }
    LOG_DEBUG("[%s] at address 0x%02X invalid. Expected 0x01 0x01/0x02 0x01 [0x*] but received:%s", PROBE_LOG_NAME,
              address, HexByteList(answer).c_str());
    return false;
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                                    const std::string& name, uint8_t layout)
{
    if(!TestForGigabyteRGBFusion2BlackwellGPUController(bus, address))
    {
        return {};
    }
    auto* controller = new RGBFusion2BlackwellGPUController(bus, address, name, layout);
    return {new RGBController_RGBFusion2BlackwellGPU(controller, layout)};
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout0(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 0);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 1);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout2(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 2);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout3(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 3);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout4(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 4);
}

DetectedControllers DetectGigabyteRGBFusion2BlackwellGPUControllersLayout5(i2c_smbus_interface* bus, uint8_t address,
                                                                           const std::string& name)
{
    return DetectGigabyteRGBFusion2BlackwellGPUControllers(bus, address, name, 5);
}

namespace
{
constexpr uint8_t  BLACKWELL_ADDRESS = 0x75;

typedef DetectedControllers (*BlackwellEntryPoint)(i2c_smbus_interface*, uint8_t, const std::string&);

// Indexed by layout.
constexpr BlackwellEntryPoint LAYOUT_ENTRY_POINTS[] = {
    DetectGigabyteRGBFusion2BlackwellGPUControllersLayout0, DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1,
    DetectGigabyteRGBFusion2BlackwellGPUControllersLayout2, DetectGigabyteRGBFusion2BlackwellGPUControllersLayout3,
    DetectGigabyteRGBFusion2BlackwellGPUControllersLayout4, DetectGigabyteRGBFusion2BlackwellGPUControllersLayout5,
};

struct BlackwellCard
{
    const char* name;
    uint16_t    vendor;
    uint16_t    device;
    uint16_t    subsystem_device;
    uint8_t     layout;
};

const BlackwellCard BLACKWELL_CARDS[] = {
    {"Gigabyte GeForce RTX 5060 Ti Aero OC", PCI_VENDOR_NVIDIA, 0x2D04, 0x4192, 0},
    {"Gigabyte GeForce RTX 5060 Ti Gaming OC", PCI_VENDOR_NVIDIA, 0x2D04, 0x4191, 0},
    {"Gigabyte GeForce RTX 5070 Aero OC", PCI_VENDOR_NVIDIA, 0x2F04, 0x4184, 0},
    {"Gigabyte GeForce RTX 5070 Eagle OC", PCI_VENDOR_NVIDIA, 0x2F04, 0x417D, 0},
    {"Gigabyte GeForce RTX 5070 Eagle OC ICE", PCI_VENDOR_NVIDIA, 0x2F04, 0x4185, 0},
    {"Gigabyte GeForce RTX 5070 Gaming OC", PCI_VENDOR_NVIDIA, 0x2F04, 0x4174, 1},
    {"Gigabyte GeForce RTX 5070 Ti Eagle OC", PCI_VENDOR_NVIDIA, 0x2C05, 0x4180, 0},
    {"Gigabyte GeForce RTX 5070 Ti Eagle OC ICE", PCI_VENDOR_NVIDIA, 0x2C05, 0x4182, 0},
    {"Gigabyte GeForce RTX 5070 Ti Aero OC", PCI_VENDOR_NVIDIA, 0x2C05, 0x417F, 0},
    {"Gigabyte GeForce RTX 5070 Ti Gaming OC", PCI_VENDOR_NVIDIA, 0x2C05, 0x4181, 1},
    {"Gigabyte GeForce RTX 5080 Aero OC", PCI_VENDOR_NVIDIA, 0x2C02, 0x4179, 0},
    {"Gigabyte GeForce RTX 5080 Gaming OC", PCI_VENDOR_NVIDIA, 0x2C02, 0x4176, 1},
    {"Gigabyte AORUS GeForce RTX 5080 MASTER", PCI_VENDOR_NVIDIA, 0x2C02, 0x4178, 4},
    {"Gigabyte AORUS GeForce RTX 5080 XTREME WATERFORCE", PCI_VENDOR_NVIDIA, 0x2C02, 0x418A, 3},
    {"Gigabyte GeForce RTX 5080 XTREME WATERFORCE", PCI_VENDOR_NVIDIA, 0x2C02, 0x418B, 2},
    {"Gigabyte AORUS GeForce RTX 5080 MASTER ICE", PCI_VENDOR_NVIDIA, 0x2C02, 0x418C, 4},
    {"Gigabyte GeForce RTX 5090 Gaming OC", PCI_VENDOR_NVIDIA, 0x2B85, 0x416F, 1},
    {"Gigabyte GeForce RTX 5090 XTREME WATERFORCE", PCI_VENDOR_NVIDIA, 0x2B85, 0x4171, 1},
    {"Gigabyte GeForce RTX 5090 XTREME WATERFORCE WB", PCI_VENDOR_NVIDIA, 0x2B85, 0x4172, 2},
    {"Gigabyte AORUS GeForce RTX 5090 MASTER", PCI_VENDOR_NVIDIA, 0x2B85, 0x416E, 1},
    {"Gigabyte AORUS GeForce RTX 5090 MASTER ICE", PCI_VENDOR_NVIDIA, 0x2B85, 0x4199, 1},
    {"Gigabyte AORUS GeForce RTX 5090 D V2 MASTER ICE", PCI_VENDOR_NVIDIA, 0x2B8C, 0x41CA, 5},
    {"Gigabyte Radeon RX 9060 GAMING OC 8G", PCI_VENDOR_AMD_GPU, 0x7590, 0x2430, 1},
    {"Gigabyte Radeon RX 9060 XT GAMING", PCI_VENDOR_AMD_GPU, 0x7590, 0x2434, 1},
    {"Gigabyte Radeon RX 9060 XT GAMING OC", PCI_VENDOR_AMD_GPU, 0x7590, 0x2429, 1},
    {"Gigabyte Radeon RX 9060 XT GAMING OC ICE 16G", PCI_VENDOR_AMD_GPU, 0x7590, 0x2438, 1},
    {"Gigabyte Radeon RX 9070 GRE GAMING OC 12G", PCI_VENDOR_AMD_GPU, 0x7550, 0x242E, 1},
    {"Gigabyte AORUS Radeon RX 9070 XT Elite", PCI_VENDOR_AMD_GPU, 0x7550, 0x2426, 1},
    {"Gigabyte Radeon RX 9070 XT GAMING OC", PCI_VENDOR_AMD_GPU, 0x7550, 0x2424, 1},
    {"Gigabyte Radeon RX 9070 XT GAMING OC ICE", PCI_VENDOR_AMD_GPU, 0x7550, 0x2437, 1},
    {"Gigabyte Radeon RX 9070 XT GAMING", PCI_VENDOR_AMD_GPU, 0x7550, 0x2431, 1},
    {"Gigabyte Radeon RX 9070 GAMING OC", PCI_VENDOR_AMD_GPU, 0x7550, 0x2425, 1},
};

bool RegisterGigabyteRGBFusion2BlackwellGPUDetectors()
{
    for(const BlackwellCard& card : BLACKWELL_CARDS)
    {
        I2CPCIDeviceDetectorRegistrar(card.name, LAYOUT_ENTRY_POINTS[card.layout], card.vendor, card.device,
                                      PCI_SUBSYSTEM_VENDOR_GIGABYTE, card.subsystem_device, BLACKWELL_ADDRESS, true);
    }
    return true;
}

[[maybe_unused]] const bool blackwell_registered = RegisterGigabyteRGBFusion2BlackwellGPUDetectors();
}
