#include "SapphireNitroGlowV1Controller.h"

#include <utility>

SapphireNitroGlowV1Controller::SapphireNitroGlowV1Controller(i2c_smbus_interface* bus, uint8_t address,
                                                             std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void SapphireNitroGlowV1Controller::SetColor(uint8_t red, uint8_t green, uint8_t blue) const
{
    WriteRegister(REG_RED, red);
    WriteRegister(REG_GREEN, green);
    WriteRegister(REG_BLUE, blue);
}
