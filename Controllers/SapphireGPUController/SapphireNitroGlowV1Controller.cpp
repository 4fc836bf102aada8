#include "SapphireNitroGlowV1Controller.h"

#include <utility>

SapphireNitroGlowV1Controller::SapphireNitroGlowV1Controller(i2c_smbus_interface* bus, uint8_t address,
                                                             std::string name)
    : chip(bus, address, std::move(name))
{
}

int SapphireNitroGlowV1Controller::GetMode() const
{
    return chip.ReadRegister(REG_MODE);
}

int SapphireNitroGlowV1Controller::GetBrightness() const
{
    return chip.ReadRegister(REG_BRIGHTNESS);
}

int SapphireNitroGlowV1Controller::GetRed() const
{
    return chip.ReadRegister(REG_RED);
}

int SapphireNitroGlowV1Controller::GetGreen() const
{
    return chip.ReadRegister(REG_GREEN);
}

int SapphireNitroGlowV1Controller::GetBlue() const
{
    return chip.ReadRegister(REG_BLUE);
}

void SapphireNitroGlowV1Controller::SetMode(uint8_t value)
{
    chip.WriteRegister(REG_MODE, value);
}

void SapphireNitroGlowV1Controller::SetBrightness(uint8_t value)
{
    chip.WriteRegister(REG_BRIGHTNESS, value);
}

void SapphireNitroGlowV1Controller::SetRed(uint8_t value)
{
    chip.WriteRegister(REG_RED, value);
}

void SapphireNitroGlowV1Controller::SetGreen(uint8_t value)
{
    chip.WriteRegister(REG_GREEN, value);
}

void SapphireNitroGlowV1Controller::SetBlue(uint8_t value)
{
    chip.WriteRegister(REG_BLUE, value);
}

void SapphireNitroGlowV1Controller::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    SetRed(red);
    SetGreen(green);
    SetBlue(blue);
}

std::string SapphireNitroGlowV1Controller::GetDeviceName() const
{
    return chip.GetDeviceName();
}

std::string SapphireNitroGlowV1Controller::GetDeviceLocation() const
{
    return chip.GetDeviceLocation();
}
