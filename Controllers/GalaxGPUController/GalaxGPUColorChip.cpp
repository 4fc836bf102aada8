#include "GalaxGPUColorChip.h"

#include <utility>

GalaxGPUColorChip::GalaxGPUColorChip(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

uint8_t GalaxGPUColorChip::GetLEDRed() const
{
    return ReadRegisterByte(REG_RED);
}

uint8_t GalaxGPUColorChip::GetLEDGreen() const
{
    return ReadRegisterByte(REG_GREEN);
}

uint8_t GalaxGPUColorChip::GetLEDBlue() const
{
    return ReadRegisterByte(REG_BLUE);
}

void GalaxGPUColorChip::SetLEDColors(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_RED, REG_GREEN, REG_BLUE, ToRGBColor(red, green, blue));
}
