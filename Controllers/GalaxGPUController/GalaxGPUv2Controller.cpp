#include "GalaxGPUv2Controller.h"

#include <utility>

GalaxGPUv2Controller::GalaxGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : chip(bus, address, std::move(name))
{
}

int GalaxGPUv2Controller::GetLEDRed() const
{
    return chip.ReadRegister(REG_RED);
}

int GalaxGPUv2Controller::GetLEDGreen() const
{
    return chip.ReadRegister(REG_GREEN);
}

int GalaxGPUv2Controller::GetLEDBlue() const
{
    return chip.ReadRegister(REG_BLUE);
}

int GalaxGPUv2Controller::GetMode() const
{
    return chip.ReadRegister(REG_MODE);
}

int GalaxGPUv2Controller::GetSync() const
{
    return chip.ReadRegister(REG_SYNC);
}

int GalaxGPUv2Controller::GetBrightness() const
{
    return chip.ReadRegister(REG_BRIGHTNESS);
}

int GalaxGPUv2Controller::GetSpeed() const
{
    return chip.ReadRegister(REG_SPEED);
}

void GalaxGPUv2Controller::SetLEDColors(uint8_t red, uint8_t green, uint8_t blue)
{
    chip.WriteRegister(REG_RED, red);
    chip.WriteRegister(REG_GREEN, green);
    chip.WriteRegister(REG_BLUE, blue);
}

void GalaxGPUv2Controller::SetMode(uint8_t effect)
{
    chip.WriteRegister(REG_MODE, effect);
}

void GalaxGPUv2Controller::SetSync(bool on)
{
    chip.WriteRegister(REG_SYNC, on ? 1 : 0);
}

void GalaxGPUv2Controller::SetBrightness(uint8_t value)
{
    chip.WriteRegister(REG_BRIGHTNESS, value);
}

void GalaxGPUv2Controller::SetSpeed(uint8_t value)
{
    chip.WriteRegister(REG_SPEED, value);
    chip.WriteRegister(REG_SPEED_2, value);
}

void GalaxGPUv2Controller::SaveMode()
{
    chip.WriteRegister(REG_SAVE, SAVE_COMMAND);
}

std::string GalaxGPUv2Controller::GetDeviceName() const
{
    return chip.GetDeviceName();
}

std::string GalaxGPUv2Controller::GetDeviceLocation() const
{
    return chip.GetDeviceLocation();
}
