#include "PNYGPUChip.h"

#include "i2c_smbus.h"

#include <utility>

PNYGPUChip::PNYGPUChip(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

int PNYGPUChip::WriteCommand(uint8_t reg, const Command& command) const
{
    return bus->write_i2c_block_data(address, reg, static_cast<uint8_t>(command.size()), command.data());
}
