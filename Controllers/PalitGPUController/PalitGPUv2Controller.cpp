#include "PalitGPUv2Controller.h"

#include <utility>

PalitGPUv2Controller::PalitGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

int PalitGPUv2Controller::GetRed() const
{
    return ReadRegister(REG_SLOT0_RED);
}

int PalitGPUv2Controller::GetGreen() const
{
    return ReadRegister(REG_SLOT0_GREEN);
}

int PalitGPUv2Controller::GetBlue() const
{
    return ReadRegister(REG_SLOT0_BLUE);
}

void PalitGPUv2Controller::SetDirect(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    WriteRegister(REG_EFFECT, 0);
    WriteRegister(REG_CONTROL, CONTROL_ON);
    WriteRegister(REG_SLOT0_RED, red);
    WriteRegister(REG_SLOT0_BLUE, blue);
    WriteRegister(REG_SLOT0_GREEN, green);
    WriteRegister(REG_BRIGHTNESS, brightness);
}

void PalitGPUv2Controller::SetColorSlot(uint8_t red, uint8_t green, uint8_t blue, uint8_t slot)
{
    uint8_t first = slot == 1 ? REG_SLOT1_RED : slot == 2 ? REG_SLOT2_RED : REG_SLOT0_RED;
    WriteColor(first, static_cast<uint8_t>(first + 1), static_cast<uint8_t>(first + 2), ToRGBColor(red, green, blue));
}

void PalitGPUv2Controller::SetEffect(uint8_t effect, uint8_t speed, uint8_t control)
{
    WriteRegister(REG_EFFECT, effect);
    WriteRegister(REG_CONTROL, control);
    WriteRegister(REG_SPEED, speed);
}

void PalitGPUv2Controller::SetDirection(uint8_t direction)
{
    WriteRegister(REG_DIRECTION, direction);
}

void PalitGPUv2Controller::SetBreathingSpeed(uint16_t value)
{
    uint8_t low  = static_cast<uint8_t>(value & 0xFF);
    uint8_t high = static_cast<uint8_t>(value >> 8);
    WriteRegister(REG_BREATH_LOW, low);
    WriteRegister(REG_BREATH_LOW_2, low);
    WriteRegister(REG_BREATH_HIGH, high);
    WriteRegister(REG_BREATH_HIGH_2, high);
}

void PalitGPUv2Controller::TurnOff()
{
    WriteRegister(REG_EFFECT, 0);
    WriteRegister(REG_CONTROL, CONTROL_OFF);
}
