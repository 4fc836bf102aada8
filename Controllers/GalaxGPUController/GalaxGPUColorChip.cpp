#include "GalaxGPUColorChip.h"

#include <utility>

GalaxGPUColorChip::GalaxGPUColorChip(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

int GalaxGPUColorChip::GetLEDRed() const
{
    return ReadRegister(REG_RED);
}

int GalaxGPUColorChip::GetLEDGreen() const
{
    return ReadRegister(REG_GREEN);
}

int GalaxGPUColorChip::GetLEDBlue() const
{
    return ReadRegister(REG_BLUE);
}

void GalaxGPUColorChip::SetLEDColors(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteRegister(REG_RED, red);
    WriteRegister(REG_GREEN, green);
    WriteRegister(REG_BLUE, blue);
}
