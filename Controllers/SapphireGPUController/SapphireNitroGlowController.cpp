#include "SapphireNitroGlowController.h"

#include <utility>

SapphireNitroGlowController::SapphireNitroGlowController(i2c_smbus_interface* bus, uint8_t address, std::string name,
                                                         ColorRegisters color_registers)
    : I2CCardChip(bus, address, std::move(name)), color_registers(color_registers)
{
}

void SapphireNitroGlowController::SetColor(rgb_color color) const
{
    WriteColor(color_registers.red, color_registers.green, color_registers.blue, color);
}
