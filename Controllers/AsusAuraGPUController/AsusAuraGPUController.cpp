/*
 * Turns the lighting operations of the card into accesses to single-byte registers through the
 * shared I2C chip base. Colour and mode take effect through their own registers, and storing them
 * is a separate step, so SaveMode belongs after the settings it is to keep.
 */
#include "AsusAuraGPUController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <utility>

namespace
{
constexpr uint8_t SAVE_COMMAND = 1;
}

AuraGPUController::AuraGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

std::string AuraGPUController::GetDeviceLocation() const
{
    return I2CLocation(bus, address, "");
}

// A failed read looks the same as a register holding 0xFF, so a colour getter cannot tell an error
// from full brightness.
uint8_t AuraGPUController::AuraGPURegisterRead(uint8_t reg) const
{
    return ReadRegisterByte(reg);
}

uint8_t AuraGPUController::GetLEDRed() const
{
    return AuraGPURegisterRead(REG_RED);
}

uint8_t AuraGPUController::GetLEDGreen() const
{
    return AuraGPURegisterRead(REG_GREEN);
}

uint8_t AuraGPUController::GetLEDBlue() const
{
    return AuraGPURegisterRead(REG_BLUE);
}

void AuraGPUController::SetLEDColors(uint8_t red, uint8_t green, uint8_t blue) const
{
    WriteColor(REG_RED, REG_GREEN, REG_BLUE, ToRGBColor(red, green, blue));
}

void AuraGPUController::SetMode(uint8_t mode) const
{
    WriteRegister(REG_MODE, mode);
}

void AuraGPUController::SaveMode() const
{
    WriteRegister(REG_SAVE, SAVE_COMMAND);
}
