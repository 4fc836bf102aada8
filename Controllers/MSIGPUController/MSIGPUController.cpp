/*
 * Names the register writes of the first MSI card map: mode, three colours and save. Each colour
 * takes three consecutive registers from its base, and the transfers are left to the I2CCardChip
 * base.
 */
#include "MSIGPUController.h"

#include <utility>

MSIGPUController::MSIGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void MSIGPUController::SetMode(uint8_t mode)
{
    WriteRegister(REG_MODE, mode);
}

void MSIGPUController::SetRGB1(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_RGB1, REG_RGB1 + 1, REG_RGB1 + 2, ToRGBColor(red, green, blue));
}

void MSIGPUController::SetRGB2(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_RGB2, REG_RGB2 + 1, REG_RGB2 + 2, ToRGBColor(red, green, blue));
}

void MSIGPUController::SetRGB3(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_RGB3, REG_RGB3 + 1, REG_RGB3 + 2, ToRGBColor(red, green, blue));
}

void MSIGPUController::Save()
{
    // This map saves with 1, while the second map writes 0.
    WriteRegister(REG_SAVE, 0x01);
}
