#include "TForceXtreemController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "Controllers/ENESMBusController/ENESMBusInterface_i2c_smbus.h"
#include "i2c_smbus.h"


namespace
{
constexpr uint8_t BYTES_PER_LED = 3;
}

TForceXtreemController::TForceXtreemController(i2c_smbus_interface* bus, uint8_t address) : bus(bus), address(address)
{
}

std::string TForceXtreemController::GetDeviceLocation() const
{
    return I2CLocation(bus, address, "");
}

uint8_t TForceXtreemController::ChipPosition(uint32_t led)
{
    return static_cast<uint8_t>(led % 2 == 0 ? led / 2 : LED_COUNT - 1 - (led - 1) / 2);
}

void TForceXtreemController::SelectRegister(uint16_t reg)
{
    bus->write_word_data(address, ENE_SMBUS_SELECT_REGISTER, ENESelectWord(reg));
}

uint8_t TForceXtreemController::TForceRegisterRead(uint16_t reg)
{
    SelectRegister(reg);
    // A failed read (-1) arrives as 0xFF.
    return static_cast<uint8_t>(bus->read_byte_data(address, ENE_SMBUS_READ_BYTE) & 0xFF);
}

void TForceXtreemController::TForceRegisterWrite(uint16_t reg, uint8_t value)
{
    SelectRegister(reg);
    bus->write_byte_data(address, ENE_SMBUS_WRITE_BYTE, value);
}

uint8_t TForceXtreemController::ReadColorByte(uint16_t base, uint32_t led, ColorByte which)
{
    if(led >= LED_COUNT)
    {
        return 0;
    }
    return TForceRegisterRead(static_cast<uint16_t>(base + BYTES_PER_LED * ChipPosition(led) + which));
}

uint8_t TForceXtreemController::GetLEDRed(uint32_t led)
{
    return ReadColorByte(REG_COLORS_DIRECT, led, BYTE_RED);
}

uint8_t TForceXtreemController::GetLEDGreen(uint32_t led)
{
    return ReadColorByte(REG_COLORS_DIRECT, led, BYTE_GREEN);
}

uint8_t TForceXtreemController::GetLEDBlue(uint32_t led)
{
    return ReadColorByte(REG_COLORS_DIRECT, led, BYTE_BLUE);
}

uint8_t TForceXtreemController::GetLEDRedEffect(uint32_t led)
{
    return ReadColorByte(REG_COLORS_EFFECT, led, BYTE_RED);
}

uint8_t TForceXtreemController::GetLEDGreenEffect(uint32_t led)
{
    return ReadColorByte(REG_COLORS_EFFECT, led, BYTE_GREEN);
}

uint8_t TForceXtreemController::GetLEDBlueEffect(uint32_t led)
{
    return ReadColorByte(REG_COLORS_EFFECT, led, BYTE_BLUE);
}

void TForceXtreemController::WriteColor(uint16_t base, uint32_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    const uint8_t bytes[BYTES_PER_LED] = {red, blue, green};
    SelectRegister(static_cast<uint16_t>(base + BYTES_PER_LED * ChipPosition(led)));
    bus->write_block_data(address, ENE_SMBUS_WRITE_BLOCK, BYTES_PER_LED, bytes);
}

void TForceXtreemController::SetLEDColorDirect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_COLORS_DIRECT, led, red, green, blue);
}

void TForceXtreemController::SetLEDColorEffect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(REG_COLORS_EFFECT, led, red, green, blue);
    TForceRegisterWrite(REG_APPLY, 1);
}

void TForceXtreemController::WriteAllColors(uint16_t base, std::span<const rgb_color> colors)
{
    // Position by position in chip order, so the writes climb the register block.
    uint32_t led_at[LED_COUNT] = {};
    for(uint32_t led = 0; led < LED_COUNT; led++)
    {
        led_at[ChipPosition(led)] = led;
    }
    for(uint32_t position = 0; position < LED_COUNT; position++)
    {
        uint32_t  led = led_at[position];
        rgb_color c   = led < colors.size() ? colors[led] : 0;
        WriteColor(base, led, static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                   static_cast<uint8_t>(RGBGetBValue(c)));
    }
}

void TForceXtreemController::SetAllColorsDirect(std::span<const rgb_color> colors)
{
    WriteAllColors(REG_COLORS_DIRECT, colors);
}

void TForceXtreemController::SetAllColorsEffect(std::span<const rgb_color> colors)
{
    WriteAllColors(REG_COLORS_EFFECT, colors);
    TForceRegisterWrite(REG_APPLY, 1);
}

void TForceXtreemController::SetDirect(uint8_t direct)
{
    TForceRegisterWrite(REG_DIRECT, direct);
    TForceRegisterWrite(REG_APPLY, 1);
}

void TForceXtreemController::SetMode(uint8_t mode, uint8_t speed, uint8_t direction)
{
    TForceRegisterWrite(REG_MODE, mode);
    TForceRegisterWrite(REG_SPEED, speed);
    TForceRegisterWrite(REG_DIRECTION, direction);
    TForceRegisterWrite(REG_APPLY, 1);
}
