#include "PalitGPUControllerDetect.h"

#include "Controllers/Common/I2CCardRows.h"
#include "PalitGPUv1Controller.h"
#include "PalitGPUv2Controller.h"
#include "RGBController_PalitGPUv1.h"
#include "RGBController_PalitGPUv2.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <array>

namespace
{
constexpr uint8_t V1_QUICK_ADDRESS = 0x08;
constexpr uint8_t V2_ADDRESS       = 0x49;
constexpr uint8_t V2_EFFECT_LIMIT  = 5;

constexpr std::array<uint8_t, 5> PALIT_LETTERS = {'P', 'A', 'L', 'I', 'T'};

// All five identification registers are read, whatever the first ones give.
bool ReadsPalit(i2c_smbus_interface* bus, uint8_t address)
{
    bool match = true;
    for(size_t i = 0; i < PALIT_LETTERS.size(); i++)
    {
        int value = bus->read_byte_data(address, static_cast<uint8_t>(PalitGPUv1Controller::REG_ID + i));
        match     = match && value == PALIT_LETTERS[i];
    }
    return match;
}
}

DetectedControllers DetectPalitGPUv1Controllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(bus->port_id != 1)
    {
        return {};
    }
    // A card without the letters counts only when its quick write is
    // acknowledged: a bus without quick command answers it with a failure.
    bool accepted = ReadsPalit(bus, address)
                 || (address == V1_QUICK_ADDRESS && bus->write_quick(address, I2C_SMBUS_WRITE) == 0);
    if(!accepted)
    {
        return {};
    }
    return {new RGBController_PalitGPUv1(new PalitGPUv1Controller(bus, address, name))};
}

DetectedControllers DetectPalitGPUv2Controllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(bus->port_id != 1 || address != V2_ADDRESS)
    {
        return {};
    }
    int id     = bus->read_byte_data(address, PalitGPUv2Controller::REG_ID);
    int effect = bus->read_byte_data(address, PalitGPUv2Controller::REG_EFFECT);
    // A failed read of the effect register rejects the card.
    if(id != 0 || effect < 0 || effect >= V2_EFFECT_LIMIT)
    {
        return {};
    }
    return {new RGBController_PalitGPUv2(new PalitGPUv2Controller(bus, address, name))};
}

const char* const PALIT_GPU_V2_NAMES_WITHOUT_IDS[] = {
    "Gainward GeForce RTX 2070 SUPER Phantom",
    "Gainward GeForce RTX 3060 Pegasus 12G",
    "Gainward GeForce RTX 3070 Phantom",
    "Gainward GeForce RTX 3070 Phoenix",
    "Gainward GeForce RTX 3070 Ti Phoenix",
    "Gainward GeForce RTX 3080 Phoenix",
    "Gainward GeForce RTX 3080 Ti Phoenix",
    "Gainward GeForce RTX 3090 Phoenix",
    "Gainward GeForce RTX 3090 Ti Phantom",
    "Gainward GeForce RTX 4080 Phantom GS",
    "Gainward GeForce RTX 4090 Phantom",
    "Gainward GeForce RTX 5070 Ti Phoenix",
    "Gainward GeForce RTX 5070 Ti Phoenix-S",
    "Gainward GeForce RTX 5080 Phoenix",
    "PNY GeForce RTX 3060 XLR8 Revel EPIC-X",
    "PNY GeForce RTX 3070 XLR8 Revel EPIC-X",
    "PNY GeForce RTX 3070 Ti XLR8 Gaming REVEL EPIC-X",
    "PNY GeForce RTX 3070 XLR8 Revel EPIC-X LHR",
    "PNY GeForce RTX 3080 XLR8 Revel EPIC-X",
    "PNY GeForce RTX 3080 Ti XLR8 Revel EPIC-X",
    "PNY GeForce RTX 3090 XLR8 Revel EPIC-X",
    "Palit GeForce RTX 2070 SUPER Jetstream",
    "Palit GeForce RTX 3060",
    "Palit GeForce RTX 3060 LHR",
    "Palit GeForce RTX 3060 Ti",
    "Palit GeForce RTX 3060 Ti Dual",
    "Palit GeForce RTX 3060 Ti LHR",
    "Palit GeForce RTX 3070",
    "Palit GeForce RTX 3070 LHR",
    "Palit GeForce RTX 3070 Gamerock LHR",
    "Palit GeForce RTX 3070 Ti GamingPro",
    "Palit GeForce RTX 3080",
    "Palit GeForce RTX 3080 LHR",
    "Palit GeForce RTX 3080 Gamerock",
    "Palit GeForce RTX 3080 12GB GamingPro",
    "Palit GeForce RTX 3080 Ti",
    "Palit GeForce RTX 3080 Ti Gamerock",
    "Palit GeForce RTX 3090",
    "Palit GeForce RTX 3090 Gamerock",
    "Palit GeForce RTX 3080 Gamerock LHR",
    "Palit GeForce RTX 3090 Ti Gamerock",
    "Palit GeForce RTX 4070 Ti",
    "Palit GeForce RTX 4070 Ti Gamerock",
    "Palit GeForce RTX 4070 Ti SUPER GamingPro",
    "Palit GeForce RTX 4080 GamingPro",
    "Palit GeForce RTX 4080 SUPER GamingPro",
    "Palit GeForce RTX 4090 Gamerock",
    "Palit GeForce RTX 5060 Ti White OC 16GB",
    "Palit GeForce RTX 5070 GamingPro",
    "Palit GeForce RTX 5070 Ti GameRock",
    "Palit GeForce RTX 5070 Ti GamingPro",
    "Palit GeForce RTX 5070 Ti GamingPro-S",
    "Palit GeForce RTX 5080 GameRock",
    "Palit GeForce RTX 5080 GamingPro",
    "NVIDIA GeForce RTX 2060 SUPER",
    "NVIDIA GeForce RTX 2080 SUPER",
};
const size_t PALIT_GPU_V2_NAMES_WITHOUT_IDS_COUNT =
    sizeof(PALIT_GPU_V2_NAMES_WITHOUT_IDS) / sizeof(PALIT_GPU_V2_NAMES_WITHOUT_IDS[0]);

namespace
{
constexpr auto     V1       = DetectPalitGPUv1Controllers;
constexpr auto     V2       = DetectPalitGPUv2Controllers;
constexpr uint16_t NVIDIA   = PCI_VENDOR_NVIDIA;
constexpr uint16_t GAINWARD = PCI_SUBSYSTEM_VENDOR_GAINWARD;
constexpr uint16_t PNY      = PCI_SUBSYSTEM_VENDOR_PNY;

// In registration order; a row without a subsystem vendor is Palit's.
constexpr I2CCardRow PALIT_CARDS[] = {
    {"Palit GeForce GTX 1060", NVIDIA, 0x1C03, 0x1C03, 0x08, V1, NVIDIA},
    {"Palit GeForce GTX 1070", NVIDIA, 0x1B81, 0x1B81, 0x08, V1, NVIDIA},
    {"Palit GeForce GTX 1070 Ti", NVIDIA, 0x1B82, 0x1B82, 0x08, V1, NVIDIA},
    {"Palit GeForce GTX 1080", NVIDIA, 0x1B80, 0x1B80, 0x08, V1, NVIDIA},
    {"Palit GeForce GTX 1080 Ti", NVIDIA, 0x1B06, 0x1B06, 0x08, V1, NVIDIA},
    {"Gainward GeForce GTX 1080 Phoenix", NVIDIA, 0x1B80, 0x1B80, 0x08, V1, GAINWARD},
    {"Gainward GeForce GTX 1080 Ti Phoenix", NVIDIA, 0x1B06, 0x1B06, 0x08, V1, GAINWARD},
    {"Gainward GeForce GTX 1660 SUPER Ghost", NVIDIA, 0x21C4, 0x21C4, 0x49, V2, NVIDIA},
    {"Gainward GeForce RTX 2080 Phoenix GS", NVIDIA, 0x1E82, 0x1E87, 0x49, V2, GAINWARD},
    {"PNY GeForce RTX 2060 XLR8 OC EDITION", NVIDIA, 0x1E89, 0x1363, 0x49, V2, PNY},
    {"Palit GeForce RTX 3070 Ti", NVIDIA, 0x2482, 0xF278, 0x49, V2},
    {"Palit GeForce RTX 5090 Gamerock", NVIDIA, 0x2B85, 0xF318, 0x49, V2},
};

bool RegisterPalitGPUDetectors()
{
    RegisterI2CCardRows(PALIT_CARDS, PCI_SUBSYSTEM_VENDOR_PALIT);
    return true;
}

[[maybe_unused]] const bool palit_gpu_registered = RegisterPalitGPUDetectors();
}
