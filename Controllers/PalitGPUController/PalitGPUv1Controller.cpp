#include "PalitGPUv1Controller.h"

#include <utility>

PalitGPUv1Controller::PalitGPUv1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

int PalitGPUv1Controller::GetRed() const
{
    return ReadRegister(REG_RED);
}

int PalitGPUv1Controller::GetGreen() const
{
    return ReadRegister(REG_GREEN);
}

int PalitGPUv1Controller::GetBlue() const
{
    return ReadRegister(REG_BLUE);
}

void PalitGPUv1Controller::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_RED, REG_GREEN, REG_BLUE, ToRGBColor(red, green, blue));
    WriteRegister(REG_LATCH, LATCH_VALUE);
}
