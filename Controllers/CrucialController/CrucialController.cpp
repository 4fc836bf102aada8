#include "CrucialController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <cstring>

namespace
{
constexpr uint8_t EFFECT_PAD_BYTES  = 3;
constexpr uint8_t MODE_CHANGE_GREEN = 0x00;
constexpr uint8_t MODE_CHANGE_BLUE  = 0x10;

rgb_color ColorOf(std::span<const rgb_color> colors, uint32_t led)
{
    return led < colors.size() ? colors[led] : 0;
}
}

CrucialController::CrucialController(i2c_smbus_interface* bus, uint8_t address) : bus(bus), transport(bus), address(address)
{
    for(size_t i = 0; i < VERSION_BYTES; i++)
    {
        version[i] = static_cast<char>(RegisterRead(static_cast<uint16_t>(REG_VERSION + i)));
    }
}

std::string CrucialController::GetDeviceVersion() const
{
    return std::string(version, strnlen(version, VERSION_BYTES));
}

std::string CrucialController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

// The module's registers are reached the way an ENE chip's are.
uint8_t CrucialController::RegisterRead(uint16_t reg)
{
    return transport.ReadRegister(address, reg);
}

void CrucialController::RegisterWrite(uint16_t reg, uint8_t value)
{
    transport.WriteRegister(address, reg, value);
}

void CrucialController::SetAllColorsDirect(std::span<const rgb_color> colors)
{
    SendDirectColors(colors);
}

void CrucialController::SendDirectColors(std::span<const rgb_color> colors)
{
    struct Channel
    {
        uint16_t reg;
        int      shift;
    };
    const Channel channels[] = {{REG_DIRECT_RED, 0}, {REG_DIRECT_GREEN, 8}, {REG_DIRECT_BLUE, 16}};
    for(const Channel& channel : channels)
    {
        uint8_t bytes[LED_COUNT];
        for(uint32_t led = 0; led < LED_COUNT; led++)
        {
            bytes[led] = static_cast<uint8_t>(ColorOf(colors, led) >> channel.shift);
        }
        transport.WriteRegisterBlock(address, channel.reg, bytes, LED_COUNT);
    }
}

void CrucialController::SetAllColorsEffect(std::span<const rgb_color> colors)
{
    for(uint32_t led = 0; led < LED_COUNT; led++)
    {
        rgb_color c = ColorOf(colors, led);
        RegisterWrite(REG_LED_SELECT, static_cast<uint8_t>(1u << led));
        for(uint8_t pad = 0; pad < EFFECT_PAD_BYTES; pad++)
        {
            RegisterWrite(static_cast<uint16_t>(REG_EFFECT_PAD + pad), 0x00);
        }
        RegisterWrite(REG_EFFECT_RED, static_cast<uint8_t>(RGBGetRValue(c)));
        RegisterWrite(REG_EFFECT_GREEN, static_cast<uint8_t>(RGBGetGValue(c)));
        RegisterWrite(REG_EFFECT_BLUE, static_cast<uint8_t>(RGBGetBValue(c)));
        RegisterWrite(REG_ACTION, ACTION_EFFECT_COLOR);
    }
}

void CrucialController::SetMode(uint8_t mode)
{
    RegisterWrite(REG_MODE, mode);
    RegisterWrite(REG_EFFECT_GREEN, MODE_CHANGE_GREEN);
    RegisterWrite(REG_EFFECT_BLUE, MODE_CHANGE_BLUE);
    RegisterWrite(REG_ACTION, ACTION_MODE);
}
