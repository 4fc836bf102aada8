/*
 * Drives the card's lighting registers, translating between the adapter's mode values and the
 * card's own codes. SetColor and SetMode send the open sequence, then their registers, then the
 * commit sequence, while saving uses a sequence of its own. The getters read registers directly,
 * without opening anything. Timing values are 16 bits wide and spread over two neighbouring
 * registers, low byte first.
 */
#include "EVGAGPUv2Controller.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LittleEndian.h"

#include <utility>

namespace
{
// The T1 and T2 entries and REG_PULSE_ZERO name the low byte of a pair: REG_T2_A stands for 0x62
// and 0x63. Each colour block spans four registers, which puts REG_BRIGHTNESS_A at REG_COLOR_A +
// 3.
enum Register : uint8_t
{
    REG_APPLY        = 0x08,   // 0x01 after every colour or mode change
    REG_CONTROL      = 0x0E,   // open, commit and save sequences
    REG_CYCLE        = 0x19,   // 0x11 with spectrum cycle
    REG_SAVE_A       = 0x1F,
    REG_SAVE_B       = 0x23,
    REG_MODE         = 0x60,
    REG_PULSE        = 0x61,   // 0x01 with breathing and flashing
    REG_T2_A         = 0x62,
    REG_T2_B         = 0x64,   // read: not 0 with breathing, 0 with flashing
    REG_T1_A         = 0x66,   // read: speed x 10
    REG_T1_B         = 0x68,
    REG_PULSE_ZERO   = 0x6A,   // two registers written 0 with breathing and flashing
    REG_COLOR_A      = 0x6C,   // red, green, blue, brightness
    REG_BRIGHTNESS_A = 0x6F,
    REG_COLOR_B      = 0x70,
    REG_T2_C         = 0x74,
};

// The card's own mode codes.
enum CardMode : uint8_t
{
    CARD_MODE_OFF      = 0x00,
    CARD_MODE_STATIC   = 0x01,
    CARD_MODE_CYCLE    = 0x0F,
    CARD_MODE_PULSE    = 0x22,   // breathing or flashing
    CARD_MODE_NO_REPLY = 0xFF,   // a failed read: asked once more
};

constexpr uint8_t OPEN_SEQUENCE[]   = {0xE5, 0xE9, 0xF5, 0xF9};
constexpr uint8_t COMMIT_SEQUENCE[] = {0xF0, 0xE0};
constexpr uint8_t APPLY             = 0x01;
constexpr uint8_t CYCLE_ON          = 0x11;
constexpr uint8_t PULSE_ON          = 0x01;
constexpr uint8_t SAVE_OPEN[]       = {0xE5, 0xE9, 0xF0};
constexpr uint8_t SAVE_VALUE        = 0xE5;
constexpr uint8_t SAVE_CLOSE        = 0xE0;
// t1 is the speed in tenths.
constexpr uint16_t SPEED_TO_TIME = 10;
}

EVGAGPUv2Controller::EVGAGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void EVGAGPUv2Controller::Open() const
{
    for(uint8_t step : OPEN_SEQUENCE)
    {
        WriteRegister(REG_CONTROL, step);
    }
}

// The apply byte goes out while the control register is still open; the two closing bytes follow
// it.
void EVGAGPUv2Controller::Commit() const
{
    WriteRegister(REG_APPLY, APPLY);
    for(uint8_t step : COMMIT_SEQUENCE)
    {
        WriteRegister(REG_CONTROL, step);
    }
}

// A value of 750 (0x02EE) puts 0xEE in low_reg and 0x02 in the register after it.
void EVGAGPUv2Controller::WriteWord(uint8_t low_reg, uint16_t value) const
{
    uint8_t bytes[2];
    WriteLE16(bytes, value);
    WriteRegister(low_reg, bytes[0]);
    WriteRegister(static_cast<uint8_t>(low_reg + 1), bytes[1]);
}

uint16_t EVGAGPUv2Controller::ReadWord(uint8_t low_reg) const
{
    // Low byte first: braced initialisers run in order.
    const uint8_t bytes[2] = {ReadRegisterByte(low_reg), ReadRegisterByte(static_cast<uint8_t>(low_reg + 1))};
    return ReadLE16(bytes);
}

rgb_color EVGAGPUv2Controller::ReadColor(uint8_t base) const
{
    // The base class name is required: this one-argument member hides the three-register version
    // it calls.
    return I2CCardChip::ReadColor(base, static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2));
}

uint8_t EVGAGPUv2Controller::GetMode() const
{
    uint8_t code = ReadRegisterByte(REG_MODE);
    if(code == CARD_MODE_NO_REPLY)
    {
        // Only one retry: a second 0xFF falls through to the default case and reports MODE_OFF.
        code = ReadRegisterByte(REG_MODE);
    }
    switch(code)
    {
    case CARD_MODE_STATIC:
        return MODE_STATIC;
    case CARD_MODE_CYCLE:
        return MODE_SPECTRUM_CYCLE;
    case CARD_MODE_PULSE:
        // Breathing and flashing share code 0x22. SetMode writes zero to this pair for flashing
        // and t1 for breathing, so the pair tells them apart.
        return ReadWord(REG_T2_B) != 0 ? MODE_BREATHING : MODE_FLASHING;
    default:
        return MODE_OFF;
    }
}

rgb_color EVGAGPUv2Controller::GetColorA() const
{
    return ReadColor(REG_COLOR_A);
}

rgb_color EVGAGPUv2Controller::GetColorB() const
{
    return ReadColor(REG_COLOR_B);
}

uint8_t EVGAGPUv2Controller::GetBrightness() const
{
    return ReadRegisterByte(REG_BRIGHTNESS_A);
}

uint8_t EVGAGPUv2Controller::GetSpeed() const
{
    // Undoes the scaling in SetMode: a t1 of 750 gives 75. The result is exact up to a speed of
    // 255; higher ones lose their upper bits.
    return static_cast<uint8_t>(ReadWord(REG_T1_A) / SPEED_TO_TIME);
}

// Sends neither the open nor the commit sequence; SetColor and SetMode call it between the two.
void EVGAGPUv2Controller::SetColorRegisters(uint8_t base, uint8_t red, uint8_t green, uint8_t blue,
                                            uint8_t brightness) const
{
    WriteRegister(base, red);
    WriteRegister(static_cast<uint8_t>(base + 1), green);
    WriteRegister(static_cast<uint8_t>(base + 2), blue);
    WriteRegister(static_cast<uint8_t>(base + 3), brightness);
}

void EVGAGPUv2Controller::SetColorRegisters(uint8_t base, rgb_color color, uint8_t brightness) const
{
    SetColorRegisters(base, RedByte(color), GreenByte(color), BlueByte(color), brightness);
}

// Leaves the mode register alone, so the running mode stays and both colour blocks get the same
// brightness.
void EVGAGPUv2Controller::SetColor(rgb_color a, rgb_color b, uint8_t brightness) const
{
    Open();
    SetColorRegisters(REG_COLOR_A, a, brightness);
    SetColorRegisters(REG_COLOR_B, b, brightness);
    Commit();
}

void EVGAGPUv2Controller::SetMode(uint8_t mode, rgb_color a, rgb_color b, uint16_t speed, uint8_t brightness) const
{
    Open();
    switch(mode)
    {
    case MODE_OFF:
        WriteRegister(REG_MODE, CARD_MODE_OFF);
        break;
    case MODE_STATIC:
        WriteRegister(REG_MODE, CARD_MODE_STATIC);
        SetColorRegisters(REG_COLOR_A, a, brightness);
        break;
    case MODE_SPECTRUM_CYCLE:
        WriteRegister(REG_MODE, CARD_MODE_CYCLE);
        // Brightness only: the cycle takes no colour from the caller, so the red, green and blue
        // registers keep their values.
        WriteRegister(REG_BRIGHTNESS_A, brightness);
        WriteRegister(REG_CYCLE, CYCLE_ON);
        break;
    case MODE_BREATHING:
    case MODE_FLASHING:
    {
        WriteRegister(REG_MODE, CARD_MODE_PULSE);
        SetColorRegisters(REG_COLOR_A, a, brightness);
        SetColorRegisters(REG_COLOR_B, b, brightness);
        // Speed 75 becomes 750. The product is cut to 16 bits, so speeds above 6553 would wrap.
        const uint16_t t1 = static_cast<uint16_t>(speed * SPEED_TO_TIME);
        // Zero marks flashing; GetMode relies on this when it reads REG_T2_B back.
        const uint16_t t2 = mode == MODE_BREATHING ? t1 : 0;
        WriteWord(REG_T2_C, t2);
        WriteWord(REG_T2_B, t2);
        WriteWord(REG_T1_B, t1);
        WriteWord(REG_T2_A, t2);
        WriteWord(REG_T1_A, t1);
        WriteRegister(REG_PULSE, PULSE_ON);
        // A word write, so 0x6A and 0x6B are both cleared.
        WriteWord(REG_PULSE_ZERO, 0);
        break;
    }
    default:
        // Nothing the card knows: only the sequences go out.
        break;
    }
    // Reached from every case, unknown modes included, so an opened control register is not left
    // without its closing bytes.
    Commit();
}

// Uses a shorter opening than Open and no apply byte. Both save registers are written before the
// closing byte, which goes out twice.
void EVGAGPUv2Controller::SaveSettings() const
{
    for(uint8_t step : SAVE_OPEN)
    {
        WriteRegister(REG_CONTROL, step);
    }
    WriteRegister(REG_SAVE_A, SAVE_VALUE);
    WriteRegister(REG_SAVE_B, SAVE_VALUE);
    WriteRegister(REG_CONTROL, SAVE_CLOSE);
    WriteRegister(REG_CONTROL, SAVE_CLOSE);
}
