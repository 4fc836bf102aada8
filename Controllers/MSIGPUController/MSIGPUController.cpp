#include "MSIGPUController.h"

#include <utility>

MSIGPUController::MSIGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void MSIGPUController::WriteRGB(uint8_t first_reg, uint8_t red, uint8_t green, uint8_t blue)
{
    WriteRegister(first_reg, red);
    WriteRegister(first_reg + 1, green);
    WriteRegister(first_reg + 2, blue);
}

void MSIGPUController::SetMode(uint8_t mode)
{
    WriteRegister(REG_MODE, mode);
}

void MSIGPUController::SetRGB1(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteRGB(REG_RGB1, red, green, blue);
}

void MSIGPUController::SetRGB2(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteRGB(REG_RGB2, red, green, blue);
}

void MSIGPUController::SetRGB3(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteRGB(REG_RGB3, red, green, blue);
}

void MSIGPUController::Save()
{
    WriteRegister(REG_SAVE, 0x01);
}
