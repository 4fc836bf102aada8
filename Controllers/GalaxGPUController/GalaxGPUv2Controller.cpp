#include "GalaxGPUv2Controller.h"

#include <utility>

GalaxGPUv2Controller::GalaxGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : GalaxGPUColorChip(bus, address, std::move(name))
{
}

int GalaxGPUv2Controller::GetMode() const
{
    return ReadRegister(REG_MODE);
}

int GalaxGPUv2Controller::GetSync() const
{
    return ReadRegister(REG_SYNC);
}

int GalaxGPUv2Controller::GetBrightness() const
{
    return ReadRegister(REG_BRIGHTNESS);
}

int GalaxGPUv2Controller::GetSpeed() const
{
    return ReadRegister(REG_SPEED);
}

void GalaxGPUv2Controller::SetMode(uint8_t effect)
{
    WriteRegister(REG_MODE, effect);
}

void GalaxGPUv2Controller::SetSync(bool on)
{
    WriteRegister(REG_SYNC, on ? 1 : 0);
}

void GalaxGPUv2Controller::SetBrightness(uint8_t value)
{
    WriteRegister(REG_BRIGHTNESS, value);
}

void GalaxGPUv2Controller::SetSpeed(uint8_t value)
{
    WriteRegister(REG_SPEED, value);
    WriteRegister(REG_SPEED_2, value);
}

void GalaxGPUv2Controller::SaveMode()
{
    WriteRegister(REG_SAVE, SAVE_COMMAND);
}
