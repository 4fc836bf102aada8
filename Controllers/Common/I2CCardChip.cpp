#include "I2CCardChip.h"

#include "I2CHelpers.h"
#include "i2c_smbus.h"

#include <utility>

I2CCardChip::I2CCardChip(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : bus(bus), address(address), name(std::move(name))
{
}

std::string I2CCardChip::GetDeviceName() const
{
    return name;
}

std::string I2CCardChip::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

int I2CCardChip::ReadRegister(uint8_t reg) const
{
    return bus->read_byte_data(address, reg);
}

uint8_t I2CCardChip::ReadRegisterByte(uint8_t reg) const
{
    return static_cast<uint8_t>(ReadRegister(reg) & 0xFF);
}

void I2CCardChip::WriteRegister(uint8_t reg, uint8_t value) const
{
    bus->write_byte_data(address, reg, value);
}
