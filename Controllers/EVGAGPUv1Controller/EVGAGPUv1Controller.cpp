/*
 * Turns colour, mode and save requests for one card into register accesses through I2CCardChip.
 * The class adds no state of its own, so each getter asks the chip again.
 */
#include "EVGAGPUv1Controller.h"

#include <utility>

EVGAGPUv1Controller::EVGAGPUv1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

uint8_t EVGAGPUv1Controller::GetRed() const
{
    return ReadRegisterByte(REG_RED);
}

uint8_t EVGAGPUv1Controller::GetGreen() const
{
    return ReadRegisterByte(REG_GREEN);
}

uint8_t EVGAGPUv1Controller::GetBlue() const
{
    return ReadRegisterByte(REG_BLUE);
}

uint8_t EVGAGPUv1Controller::GetMode() const
{
    return ReadRegisterByte(REG_MODE);
}

void EVGAGPUv1Controller::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_RED, REG_GREEN, REG_BLUE, ToRGBColor(red, green, blue));
}

void EVGAGPUv1Controller::SetMode(uint8_t mode)
{
    WriteRegister(REG_MODE, mode);
}

void EVGAGPUv1Controller::SaveSettings()
{
    // Saves what the card is running, so colour and mode have to be written first.
    WriteRegister(REG_SAVE, SAVE_COMMAND);
}
