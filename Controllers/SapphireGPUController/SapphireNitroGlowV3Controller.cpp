#include "SapphireNitroGlowV3Controller.h"

#include <utility>

SapphireNitroGlowV3Controller::SapphireNitroGlowV3Controller(i2c_smbus_interface* bus, uint8_t address,
                                                             std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void SapphireNitroGlowV3Controller::SetColor(rgb_color color) const
{
    WriteColor(REG_RED, REG_GREEN, REG_BLUE, color);
}
