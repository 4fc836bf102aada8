#include "RGBFusion2SMBusController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

namespace
{
// Block write command of the first record pair; pair k goes to 0x20 + 2k.
constexpr uint8_t  CMD_FIRST_PAIR = 0x20;
constexpr uint8_t  CMD_APPLY      = 0x17;
constexpr uint16_t APPLY_VALUE    = 0x01FF;

// Bytes 0, 3 and 7 are never written; what the chip does with them is not known.
enum RecordByte : size_t
{
    BYTE_MODE       = 1,
    BYTE_BRIGHTNESS = 2,
    BYTE_BLUE       = 4,
    BYTE_GREEN      = 5,
    BYTE_RED        = 6,
    BYTE_TIMING     = 8,   // bytes 8 to 15
};

// Brightness byte of the modes that take none from the user.
constexpr uint8_t FULL_BRIGHTNESS = 100;

enum ModeValue : uint32_t
{
    MODE_PULSE         = 1,
    MODE_COLOR_CYCLE   = 3,
    MODE_FLASHING      = 5,
    MODE_DIGITAL_WAVE  = 10,
    MODE_DIGITAL_A     = 11,
    MODE_DIGITAL_B     = 12,
    MODE_DIGITAL_C     = 13,
    MODE_DIGITAL_D     = 15,
    MODE_DIGITAL_E     = 16,
    MODE_DIGITAL_F     = 17,
    MODE_DIGITAL_G     = 18,
};

bool TakesBrightness(uint32_t mode)
{
    return mode == MODE_COLOR_CYCLE || mode == MODE_DIGITAL_WAVE || mode == MODE_DIGITAL_D || mode == MODE_DIGITAL_F
        || mode == MODE_DIGITAL_G;
}

uint8_t Low(uint32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// Timing bytes 8-15 by mode; bytes a mode does not name keep their value.
void SetTiming(uint8_t* t, uint32_t mode, uint32_t s)
{
    switch(mode)
    {
    case MODE_PULSE:
        t[0] = Low(s << 5);
        t[1] = Low(3 * s);
        t[2] = Low(s << 5);
        t[3] = Low(3 * s);
        break;
    case MODE_COLOR_CYCLE:
        t[0] = 0;
        t[1] = Low(3 * s);
        t[6] = 7;
        t[7] = 0;
        break;
    case MODE_FLASHING:
        t[0] = 100;
        t[1] = 0x00;
        t[2] = 0xC8;
        t[3] = 0x00;
        t[4] = 0xD0;
        t[5] = 7;
        t[6] = Low(s);
        break;
    case MODE_DIGITAL_WAVE:
        t[0] = Low(s);
        t[1] = 0;
        break;
    case MODE_DIGITAL_A:
    case MODE_DIGITAL_B:
    case MODE_DIGITAL_C:
    case MODE_DIGITAL_D:
    case MODE_DIGITAL_E:
    case MODE_DIGITAL_F:
    case MODE_DIGITAL_G:
        t[0] = Low(s);
        t[1] = 0;
        t[6] = mode == MODE_DIGITAL_A ? 1
             : mode == MODE_DIGITAL_B ? Low(5 - s / 60)
             : mode == MODE_DIGITAL_E ? Low(5 - s / 50)
                                      : 4;
        break;
    default:   // Direct and unknown values set no timing
        break;
    }
}
}

RGBFusion2SMBusController::RGBFusion2SMBusController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : bus(bus), address(address), name(std::move(name))
{
}

std::string RGBFusion2SMBusController::GetDeviceName() const
{
    return name;
}

std::string RGBFusion2SMBusController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

unsigned int RGBFusion2SMBusController::GetLEDCount() const
{
    return LED_COUNT;
}

int RGBFusion2SMBusController::SetLEDEffect(unsigned int led, uint32_t mode, uint32_t brightness, uint32_t speed,
                                            uint8_t red, uint8_t green, uint8_t blue)
{
    if(led >= LED_COUNT)
    {
        return -1;
    }
    uint8_t* record         = effects.data() + led * RECORD_BYTES;
    record[BYTE_MODE]       = Low(mode);
    record[BYTE_BRIGHTNESS] = TakesBrightness(mode) ? Low(brightness) : FULL_BRIGHTNESS;
    record[BYTE_BLUE]       = blue;
    record[BYTE_GREEN]      = green;
    record[BYTE_RED]        = red;
    SetTiming(record + BYTE_TIMING, mode, speed);

    // Both records of the pair, one after the other.
    const unsigned int pair = led / 2;
    return bus->write_block_data(ADDRESS, static_cast<uint8_t>(CMD_FIRST_PAIR + 2 * pair),
                                 static_cast<uint8_t>(2 * RECORD_BYTES), effects.data() + 2 * pair * RECORD_BYTES);
}

void RGBFusion2SMBusController::Apply()
{
    bus->write_word_data(ADDRESS, CMD_APPLY, APPLY_VALUE);
}
