#include "SPDAccessor.h"

#include "DDR4DirectAccessor.h"
#include "DDR5DirectAccessor.h"

const char* const spd_memory_type_names[SPD_UNKNOWN + 1] = {
    "Reserved", "FPM",      "EDO",  "Nibble", "SDR",    "Multiplex ROM", "DDR",
    "DDR",      "DDR2",     "FB",   "FB Probe", "DDR3", "DDR4",          "Reserved",
    "DDR4e",    "LPDDR3",   "LPDDR4", "LPDDR4X", "DDR5", "LPDDR5",       "Unknown",
};

int SPDCapMemoryType(int memory_type)
{
    if(memory_type < 0 || memory_type > SPD_UNKNOWN)
    {
        return SPD_UNKNOWN;
    }
    return memory_type;
}

SPDAccessor::SPDAccessor(i2c_smbus_interface* bus, uint8_t address) : bus(bus), address(address)
{
}

uint8_t SPDAccessor::GetMemoryType()
{
    BeginField();
    return static_cast<uint8_t>(SPDCapMemoryType(At(2)));
}

std::unique_ptr<SPDAccessor> SPDAccessor::ForMemoryType(int memory_type, i2c_smbus_interface* bus, uint8_t address)
{
    switch(memory_type)
    {
    case SPD_DDR4_SDRAM: return std::make_unique<DDR4DirectAccessor>(bus, address);
    case SPD_DDR5_SDRAM: return std::make_unique<DDR5DirectAccessor>(bus, address);
    default:             return nullptr;
    }
}

SPDLayoutAccessor::SPDLayoutAccessor(i2c_smbus_interface* bus, uint8_t address, const SPDLayout& layout)
    : SPDAccessor(bus, address), layout(layout)
{
}

uint16_t SPDLayoutAccessor::GetJEDECID()
{
    BeginField();
    // Bank byte kept whole, parity bit dropped from the code byte.
    uint16_t bank = At(layout.jedec_id_at);
    uint16_t code = At(static_cast<uint16_t>(layout.jedec_id_at + 1)) & 0x7F;
    return static_cast<uint16_t>(((bank << 8) | code) - 1);
}

std::string SPDLayoutAccessor::GetPartNumber()
{
    BeginField();
    std::string part;
    for(uint16_t i = 0; i < layout.part_number_length; i++)
    {
        part += static_cast<char>(At(static_cast<uint16_t>(layout.part_number_at + i)));
    }
    size_t end = part.find_last_not_of(std::string(" \0", 2));
    part.resize(end == std::string::npos ? 0 : end + 1);
    return part;
}

uint8_t SPDLayoutAccessor::GetManufacturerData(uint16_t index)
{
    uint8_t byte = 0;
    ReadManufacturerData(index, {&byte, 1});
    return byte;
}

void SPDLayoutAccessor::ReadManufacturerData(uint16_t first, std::span<uint8_t> out)
{
    BeginField();
    for(size_t i = 0; i < out.size(); i++)
    {
        const size_t index = first + i;
        out[i] = index < layout.manufacturer_data_length
                   ? At(static_cast<uint16_t>(layout.manufacturer_data_at + index))
                   : 0;
    }
}
