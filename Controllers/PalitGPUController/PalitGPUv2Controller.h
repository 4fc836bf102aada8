#pragma once

// Second-generation Palit / Gainward chip (GTX 1660 SUPER to RTX 50 series) at
// 0x49: effects, three colour slots, speed and direction, SMBus byte data.

#include "Controllers/Common/I2CCardChip.h"

#include <cstdint>
#include <string>

class i2c_smbus_interface;

class PalitGPUv2Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    enum Register : uint8_t
    {
        REG_ID            = 0x00,   // reads 0
        REG_CONTROL       = 0x60,
        REG_BREATH_LOW    = 0x62,   // 0x62 and 0x64 take the low byte
        REG_BREATH_HIGH   = 0x63,   // 0x63 and 0x65 the high byte
        REG_BREATH_LOW_2  = 0x64,
        REG_BREATH_HIGH_2 = 0x65,
        REG_SLOT0_RED     = 0x6C,   // slot 0: 0x6C-0x6E, read back as the colour
        REG_SLOT0_GREEN   = 0x6D,
        REG_SLOT0_BLUE    = 0x6E,
        REG_BRIGHTNESS    = 0x6F,
        REG_SLOT1_RED     = 0x70,   // slot 1: 0x70-0x72
        REG_EFFECT        = 0xE0,   // 0-4 on a card in a known state
        REG_DIRECTION     = 0xE1,
        REG_SPEED         = 0xE2,
        REG_SLOT2_RED     = 0xE4,   // slot 2: 0xE4-0xE6
    };

    // Values of REG_CONTROL.
    enum Control : uint8_t
    {
        CONTROL_OFF       = 0x00,
        CONTROL_ON        = 0x01,
        CONTROL_BREATHING = 0x22,
    };

    PalitGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // The byte, or -1 on a failed transfer.
    int  GetRed() const;
    int  GetGreen() const;
    int  GetBlue() const;

    // Static colour: effect 0, lighting on, then red, blue, green, brightness.
    void SetDirect(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness);
    // Slots 1 and 2 have their own registers; any other slot is slot 0.
    void SetColorSlot(uint8_t red, uint8_t green, uint8_t blue, uint8_t slot);
    void SetEffect(uint8_t effect, uint8_t speed, uint8_t control);
    void SetDirection(uint8_t direction);
    // Low byte to 0x62 and 0x64, then high byte to 0x63 and 0x65.
    void SetBreathingSpeed(uint16_t value);
    void TurnOff();
};
