#include "GalaxGPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "GalaxGPUv1Controller.h"
#include "GalaxGPUv2Controller.h"
#include "RGBController_GalaxGPUv1.h"
#include "RGBController_GalaxGPUv2.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <algorithm>
#include <vector>

namespace
{
enum class GalaxGeneration
{
    V1,
    V2,
};

// What the identification registers 0x00 and 0x01 read at one address. An
// empty list for 0x01 means it is not read.
struct GalaxProbe
{
    uint8_t                        address;
    std::vector<uint8_t> reg0;
    std::vector<uint8_t> reg1;
    GalaxGeneration                generation;
};

const GalaxProbe GALAX_PROBES[] = {
    {0x23, {0x27, 0x30}, {}, GalaxGeneration::V1},
    {0x32, {0x26, 0x27}, {0x10, 0x20}, GalaxGeneration::V1},
    {0x50, {0x01}, {0x08}, GalaxGeneration::V2},
    {0x51, {0x80}, {}, GalaxGeneration::V2},
};

constexpr uint8_t REG_ID_0 = 0x00;
constexpr uint8_t REG_ID_1 = 0x01;

// A failed read gives 0xFF, which no identification value is.
bool ReadsOneOf(i2c_smbus_interface* bus, uint8_t address, uint8_t reg, const std::vector<uint8_t>& values)
{
    uint8_t value = LowByte(bus->read_byte_data(address, reg));
    return std::ranges::find(values, value) != values.end();
}

const GalaxProbe* ProbeFor(uint8_t address)
{
    for(const GalaxProbe& probe : GALAX_PROBES)
    {
        if(probe.address == address)
        {
            return &probe;
        }
    }
    return nullptr;
}
}

DetectedControllers DetectGalaxGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    const GalaxProbe* probe = ProbeFor(address);
    if(!probe || !ReadsOneOf(bus, address, REG_ID_0, probe->reg0))
    {
        return {};
    }
    if(!probe->reg1.empty() && !ReadsOneOf(bus, address, REG_ID_1, probe->reg1))
    {
        return {};
    }
    if(probe->generation == GalaxGeneration::V2)
    {
        return {new RGBController_GalaxGPUv2(new GalaxGPUv2Controller(bus, address, name))};
    }
    DetectionManager::Get()->RegisterRGBController(new RGBController_GalaxGPUv1(new GalaxGPUv1Controller(bus, address, name)),
                                                   "");
    return {};
}

namespace
{
struct GalaxCard
{
    const char* name;
    uint16_t    device;
    uint16_t    subdevice;
    uint8_t     address;
};

const GalaxCard GALAX_CARDS[] = {
    {"KFA2 GeForce RTX 2070 EX", 0x1F02, 0x12FE, 0x23},
    {"KFA2 GeForce RTX 2070 OC", 0x1F07, 0x12FF, 0x23},
    {"GALAX GeForce RTX 2070 SUPER EX Gamer Black", 0x1E84, 0x139F, 0x23},
    {"KFA2 GeForce RTX 2080 EX OC", 0x1E82, 0x12B0, 0x23},
    {"KFA2 GeForce RTX 2080 SUPER EX OC", 0x1E81, 0x13A1, 0x23},
    {"KFA2 GeForce RTX 2080 Ti EX OC", 0x1E04, 0x1323, 0x23},
    {"GALAX GeForce RTX 3070 1-Click OC", 0x2484, 0x146B, 0x23},
    {"GALAX GeForce RTX 3080 SG", 0x2206, 0x1455, 0x23},
    {"KFA2 GeForce RTX 4080 SG 1-Click OC", 0x2704, 0x1795, 0x50},
    {"GALAX GeForce RTX 5070 Ti EX Gamer 1-Click OC", 0x2C05, 0x205C, 0x51},
};

bool RegisterGalaxGPUDetectors()
{
    for(const GalaxCard& card : GALAX_CARDS)
    {
        I2CPCIDeviceDetectorRegistrar(card.name, DetectGalaxGPUControllers, PCI_VENDOR_NVIDIA, card.device,
                                      PCI_VENDOR_NVIDIA, card.subdevice, card.address, true);
    }
    return true;
}

[[maybe_unused]] const bool galax_registered = RegisterGalaxGPUDetectors();
}
