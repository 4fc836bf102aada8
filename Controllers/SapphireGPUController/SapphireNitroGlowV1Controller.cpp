#include "SapphireNitroGlowV1Controller.h"

#include <utility>

SapphireNitroGlowV1Controller::SapphireNitroGlowV1Controller(i2c_smbus_interface* bus, uint8_t address,
                                                             std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void SapphireNitroGlowV1Controller::SetColor(rgb_color color) const
{
    WriteColor(REG_RED, REG_GREEN, REG_BLUE, color);
}
