#include "GalaxGPUColorChip.h"

#include <utility>

GalaxGPUColorChip::GalaxGPUColorChip(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

rgb_color GalaxGPUColorChip::GetLEDColor() const
{
    return ReadColor(REG_RED, REG_GREEN, REG_BLUE);
}

void GalaxGPUColorChip::SetLEDColors(rgb_color color)
{
    WriteColor(REG_RED, REG_GREEN, REG_BLUE, color);
}
