#include "SapphireNitroGlowV3Controller.h"

#include <utility>

SapphireNitroGlowV3Controller::SapphireNitroGlowV3Controller(i2c_smbus_interface* bus, uint8_t address,
                                                             std::string name)
    : chip(bus, address, std::move(name))
{
}

int SapphireNitroGlowV3Controller::GetExternalControl() const
{
    return chip.ReadRegister(REG_EXTERNAL_CONTROL);
}

int SapphireNitroGlowV3Controller::GetMode() const
{
    return chip.ReadRegister(REG_MODE);
}

int SapphireNitroGlowV3Controller::GetRunwaySpeed() const
{
    return chip.ReadRegister(REG_RUNWAY_SPEED);
}

int SapphireNitroGlowV3Controller::GetSpectrumCycleSpeed() const
{
    return chip.ReadRegister(REG_SPECTRUM_SPEED);
}

int SapphireNitroGlowV3Controller::GetRainbowWaveSpeed() const
{
    return chip.ReadRegister(REG_RAINBOW_SPEED);
}

int SapphireNitroGlowV3Controller::GetSerialSpeed() const
{
    return chip.ReadRegister(REG_SERIAL_SPEED);
}

int SapphireNitroGlowV3Controller::GetRed() const
{
    return chip.ReadRegister(REG_RED);
}

int SapphireNitroGlowV3Controller::GetGreen() const
{
    return chip.ReadRegister(REG_GREEN);
}

int SapphireNitroGlowV3Controller::GetBlue() const
{
    return chip.ReadRegister(REG_BLUE);
}

void SapphireNitroGlowV3Controller::SetExternalControl(bool on)
{
    chip.WriteRegister(REG_EXTERNAL_CONTROL, on ? 1 : 0);
}

void SapphireNitroGlowV3Controller::SetMode(uint8_t value)
{
    chip.WriteRegister(REG_MODE, value);
}

void SapphireNitroGlowV3Controller::SetRunwaySpeed(uint8_t value)
{
    chip.WriteRegister(REG_RUNWAY_SPEED, value);
}

void SapphireNitroGlowV3Controller::SetSpectrumCycleSpeed(uint8_t value)
{
    chip.WriteRegister(REG_SPECTRUM_SPEED, value);
}

void SapphireNitroGlowV3Controller::SetRainbowWaveSpeed(uint8_t value)
{
    chip.WriteRegister(REG_RAINBOW_SPEED, value);
}

void SapphireNitroGlowV3Controller::SetSerialSpeed(uint8_t value)
{
    chip.WriteRegister(REG_SERIAL_SPEED, value);
}

void SapphireNitroGlowV3Controller::SetRed(uint8_t value)
{
    chip.WriteRegister(REG_RED, value);
}

void SapphireNitroGlowV3Controller::SetGreen(uint8_t value)
{
    chip.WriteRegister(REG_GREEN, value);
}

void SapphireNitroGlowV3Controller::SetBlue(uint8_t value)
{
    chip.WriteRegister(REG_BLUE, value);
}

void SapphireNitroGlowV3Controller::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    SetRed(red);
    SetGreen(green);
    SetBlue(blue);
}

std::string SapphireNitroGlowV3Controller::GetDeviceName() const
{
    return chip.GetDeviceName();
}

std::string SapphireNitroGlowV3Controller::GetDeviceLocation() const
{
    return chip.GetDeviceLocation();
}
