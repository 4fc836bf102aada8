#include "SapphireGPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBController_SapphireNitroGlowV1.h"
#include "RGBController_SapphireNitroGlowV3.h"
#include "SapphireNitroGlowV1Controller.h"
#include "SapphireNitroGlowV3Controller.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

bool TestForSapphireNitroGlowController(i2c_smbus_interface* bus, uint8_t address)
{
    if(IsAmdNonOemBus(bus))
    {
        return false;
    }
    return AcknowledgesReceiveByte(bus, address);
}

DetectedControllers DetectSapphireNitroGlowV1Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                         const std::string& name)
{
    if(!TestForSapphireNitroGlowController(bus, address))
    {
        return {};
    }
    return {new RGBController_SapphireNitroGlowV1(new SapphireNitroGlowV1Controller(bus, address, name))};
}

DetectedControllers DetectSapphireNitroGlowV3Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                         const std::string& name)
{
    if(!TestForSapphireNitroGlowController(bus, address))
    {
        return {};
    }
    return {new RGBController_SapphireNitroGlowV3(new SapphireNitroGlowV3Controller(bus, address, name))};
}

namespace
{
constexpr uint16_t SUBVENDOR = 0x1DA2;

enum NitroGlowGeneration
{
    V1,
    V3,
};

// Where each generation's chip answers and who probes for it.
struct NitroGlowDetector
{
    uint8_t address;
    DetectedControllers (*detect)(i2c_smbus_interface*, uint8_t, const std::string&);
};

constexpr NitroGlowDetector NITRO_GLOW_DETECTORS[] = {
    {0x55, DetectSapphireNitroGlowV1Controllers},
    {0x28, DetectSapphireNitroGlowV3Controllers},
};

struct SapphireCard
{
    const char*         name;
    uint16_t            device;
    uint16_t            subvendor;
    uint16_t            subdevice;
    NitroGlowGeneration generation;
};

const SapphireCard SAPPHIRE_CARDS[] = {
    {"Sapphire Radeon RX 470/480 Nitro+", 0x67DF, 0x174B, 0xE347, V1},
    {"Sapphire Radeon RX 570/580/590 Nitro+", 0x67DF, SUBVENDOR, 0xE366, V1},
    {"Sapphire Radeon RX 570/580/590 Nitro+", 0x67DF, SUBVENDOR, 0xE399, V1},
    {"Sapphire Radeon RX 580 Nitro+ (2048SP)", 0x6FDF, SUBVENDOR, 0xE366, V1},
    {"Sapphire Radeon RX Vega 56/64 Nitro+", 0x687F, SUBVENDOR, 0xE37F, V1},
    {"Sapphire Radeon RX 5500 XT Nitro+", 0x7340, SUBVENDOR, 0xE423, V3},
    {"Sapphire Radeon RX 5700 XT Nitro+", 0x731F, SUBVENDOR, 0xE409, V3},
    {"Sapphire Radeon RX 5700 XT Nitro+", 0x731F, SUBVENDOR, 0xE410, V3},
    {"Sapphire Radeon RX 5700 XT Nitro+", 0x731F, SUBVENDOR, 0x426E, V3},
    {"Sapphire Radeon RX 6600 XT Nitro+", 0x73FF, SUBVENDOR, 0xE448, V3},
    {"Sapphire Radeon RX 6650 XT Nitro+", 0x73EF, SUBVENDOR, 0xE448, V3},
    {"Sapphire Radeon RX 6700 XT Nitro+", 0x73DF, SUBVENDOR, 0xE445, V3},
    {"Sapphire Radeon RX 6750 XT Nitro+", 0x73DF, SUBVENDOR, 0xE465, V3},
    {"Sapphire Radeon RX 6800 Nitro+", 0x73BF, SUBVENDOR, 0xE439, V3},
    {"Sapphire Radeon RX 6800 XT Nitro+ SE", 0x73BF, SUBVENDOR, 0x438E, V3},
    {"Sapphire Radeon RX 6800 XT/6900 XT Nitro+", 0x73BF, SUBVENDOR, 0xE438, V3},
    {"Sapphire Radeon RX 6900 XT Nitro+ SE", 0x73BF, SUBVENDOR, 0x440E, V3},
    {"Sapphire Radeon RX 6900 XT Toxic", 0x73AF, SUBVENDOR, 0xF440, V3},
    {"Sapphire Radeon RX 6900 XT Toxic", 0x73BF, SUBVENDOR, 0x440F, V3},
    {"Sapphire Radeon RX 6900 XT Toxic Limited Edition", 0x73BF, SUBVENDOR, 0xF441, V3},
    {"Sapphire Radeon RX 6950 XT Toxic", 0x73A5, SUBVENDOR, 0xD440, V3},
    {"Sapphire Radeon RX 6950 XT Nitro+", 0x73A5, SUBVENDOR, 0x441D, V3},
    {"Sapphire Radeon RX 6950 XT Nitro+ Pure", 0x73A5, SUBVENDOR, 0x440D, V3},
    {"Sapphire Radeon RX 7700 XT Nitro+", 0x747E, SUBVENDOR, 0xF475, V3},
    {"Sapphire Radeon RX 7800 XT Nitro+", 0x747E, SUBVENDOR, 0xD475, V3},
    {"Sapphire Radeon RX 7900 GRE Nitro+", 0x744C, SUBVENDOR, 0xE475, V3},
    {"Sapphire Radeon RX 7900 XTX Nitro+", 0x744C, SUBVENDOR, 0xE471, V3},
    {"Sapphire Radeon RX 9060 XT Pure", 0x7590, SUBVENDOR, 0x493E, V3},
    {"Sapphire Radeon RX 9060 XT Nitro+", 0x7590, SUBVENDOR, 0xE493, V3},
    {"Sapphire Radeon RX 9070 Pure", 0x7550, SUBVENDOR, 0x4499, V3},
    {"Sapphire Radeon RX 9070 XT Nitro+", 0x7550, SUBVENDOR, 0xE489, V3},
    {"Sapphire Radeon RX 9070 XT Nitro+", 0x7550, SUBVENDOR, 0x4892, V3},
    {"Sapphire Radeon RX 9070 XT Pure", 0x7550, SUBVENDOR, 0x3490, V3},
};

bool RegisterSapphireGPUDetectors()
{
    for(const SapphireCard& card : SAPPHIRE_CARDS)
    {
        const NitroGlowDetector& detector = NITRO_GLOW_DETECTORS[card.generation];
        I2CPCIDeviceDetectorRegistrar(card.name, detector.detect, PCI_VENDOR_AMD_GPU, card.device, card.subvendor,
                                      card.subdevice, detector.address, true);
    }
    return true;
}

[[maybe_unused]] const bool sapphire_registered = RegisterSapphireGPUDetectors();
}
