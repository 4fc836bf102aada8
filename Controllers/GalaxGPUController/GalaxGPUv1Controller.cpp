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

std::optional<GalaxGPUv1ModePair> ModePairOf(int value)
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
    : GalaxGPUColorChip(bus, address, std::move(name))
{
}

uint8_t GalaxGPUv1Controller::GalaxGPURegisterRead(uint8_t reg) const
{
    return ReadRegisterByte(reg);
}

void GalaxGPUv1Controller::SetMode(uint8_t value)
{
    std::optional<GalaxGPUv1ModePair> pair = ModePairOf(value);
    if(!pair)
    {
        return;
    }
    WriteRegister(REG_MODE_1, pair->first);
    WriteRegister(REG_MODE_2, pair->second);
}
