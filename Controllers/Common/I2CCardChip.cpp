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
    return LowByte(ReadRegister(reg));
}

void I2CCardChip::WriteRegister(uint8_t reg, uint8_t value) const
{
    bus->write_byte_data(address, reg, value);
}

bool I2CCardChip::WriteRaw(std::span<const uint8_t> message) const
{
    return WriteRawI2C(bus, address, message);
}

void I2CCardChip::WriteColor(uint8_t red_reg, uint8_t green_reg, uint8_t blue_reg, rgb_color color) const
{
    WriteRegister(red_reg, static_cast<uint8_t>(RGBGetRValue(color)));
    WriteRegister(green_reg, static_cast<uint8_t>(RGBGetGValue(color)));
    WriteRegister(blue_reg, static_cast<uint8_t>(RGBGetBValue(color)));
}

rgb_color I2CCardChip::ReadColor(uint8_t red_reg, uint8_t green_reg, uint8_t blue_reg) const
{
    uint8_t red   = ReadRegisterByte(red_reg);
    uint8_t green = ReadRegisterByte(green_reg);
    uint8_t blue  = ReadRegisterByte(blue_reg);
    return ToRGBColor(red, green, blue);
}
