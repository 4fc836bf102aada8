#include "GalaxGPUv1Controller.h"

#include <utility>

namespace
{
struct ModeRow
{
    int                value;
    GalaxGPUv1ModePair pair;
};

constexpr ModeRow MODE_PAIRS[] = {
    {1, {0x00, 0x01}},   // Direct
    {2, {0x04, 0x00}},   // Breathing
    {3, {0x84, 0x02}},   // Rainbow
    {4, {0x84, 0x40}},   // Cycle Breathing
};
}

std::optional<GalaxGPUv1ModePair> GalaxGPUv1Controller::ModePairOf(int value)
{
    for(const ModeRow& row : MODE_PAIRS)
    {
        if(row.value == value)
        {
            return row.pair;
        }
    }
    return std::nullopt;
}

std::optional<int> GalaxGPUv1Controller::ModeValueOf(GalaxGPUv1ModePair pair)
{
    for(const ModeRow& row : MODE_PAIRS)
    {
        if(row.pair == pair)
        {
            return row.value;
        }
    }
    return std::nullopt;
}

GalaxGPUv1Controller::GalaxGPUv1Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : chip(bus, address, std::move(name))
{
}

uint8_t GalaxGPUv1Controller::GalaxGPURegisterRead(uint8_t reg) const
{
    return chip.ReadRegisterByte(reg);
}

uint8_t GalaxGPUv1Controller::GetLEDRed() const
{
    return GalaxGPURegisterRead(REG_RED);
}

uint8_t GalaxGPUv1Controller::GetLEDGreen() const
{
    return GalaxGPURegisterRead(REG_GREEN);
}

uint8_t GalaxGPUv1Controller::GetLEDBlue() const
{
    return GalaxGPURegisterRead(REG_BLUE);
}

void GalaxGPUv1Controller::SetLEDColors(uint8_t red, uint8_t green, uint8_t blue)
{
    chip.WriteRegister(REG_RED, red);
    chip.WriteRegister(REG_GREEN, green);
    chip.WriteRegister(REG_BLUE, blue);
}

void GalaxGPUv1Controller::SetMode(uint8_t value)
{
    std::optional<GalaxGPUv1ModePair> pair = ModePairOf(value);
    if(!pair)
    {
        return;
    }
    chip.WriteRegister(REG_MODE_1, pair->first);
    chip.WriteRegister(REG_MODE_2, pair->second);
}

std::string GalaxGPUv1Controller::GetDeviceName() const
{
    return chip.GetDeviceName();
}

std::string GalaxGPUv1Controller::GetDeviceLocation() const
{
    return chip.GetDeviceLocation();
}
