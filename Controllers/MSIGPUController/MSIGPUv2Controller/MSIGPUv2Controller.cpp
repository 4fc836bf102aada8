/*
 * Writes the second MSI card map over SMBus, with the mode, colour and save methods all built on
 * WriteRegister and WriteBlock. Neither returns a result, so a failed transfer is at most logged
 * and the rest of a sequence still goes out.
 */
#include "MSIGPUv2Controller.h"

#include "Clock.h"
#include "LogManager.h"
#include "i2c_smbus.h"

#include <utility>

MSIGPUv2Controller::MSIGPUv2Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

// Zero is success and any other result a failure. Register and block writes share the counter,
// which is never reset: after three failed register writes, two more failures of either kind are
// logged.
bool MSIGPUv2Controller::NoteFailure(int result)
{
    if(result == 0 || write_failures >= LOGGED_FAILURES)
    {
        return false;
    }
    write_failures++;
    return true;
}

void MSIGPUv2Controller::WriteRegister(uint8_t reg, uint8_t value)
{
    int result = bus->write_byte_data(address, reg, value);
    if(NoteFailure(result))
    {
        LOG_WARNING("[MSIGPUv2] register write failed dev=0x%02X reg=0x%02X val=0x%02X result=%d", address, reg, value,
                    result);
    }
    // The pause blocks the caller even after a failure, so SetRGB1 takes at least 45 ms, a colour
    // block 15.
    Clock::SleepMs(PAUSE_MS);
}

void MSIGPUv2Controller::WriteBlock(uint8_t reg, const uint8_t* bytes, uint8_t length)
{
    int result = bus->write_i2c_block_data(address, reg, length, bytes);
    if(NoteFailure(result))
    {
        LOG_WARNING("[MSIGPUv2] block write failed dev=0x%02X reg=0x%02X len=%u result=%d", address, reg,
                    static_cast<unsigned>(length), result);
    }
    Clock::SleepMs(PAUSE_MS);
}

void MSIGPUv2Controller::SetMode(uint8_t mode)
{
    WriteRegister(REG_MODE, mode);
}

void MSIGPUv2Controller::SetRGB1(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteRegister(REG_RGB1, red);
    WriteRegister(REG_RGB1 + 1, green);
    WriteRegister(REG_RGB1 + 2, blue);
}

void MSIGPUv2Controller::SetBlock(uint8_t reg, uint8_t red, uint8_t green, uint8_t blue)
{
    // Blue goes first: pure red is sent as 00 00 FF.
    const uint8_t block[3] = {blue, green, red};
    WriteBlock(reg, block, sizeof(block));
}

void MSIGPUv2Controller::SetRGB1Block(uint8_t red, uint8_t green, uint8_t blue)
{
    SetBlock(REG_BLOCK1, red, green, blue);
}

void MSIGPUv2Controller::SetRGB2Block(uint8_t red, uint8_t green, uint8_t blue)
{
    SetBlock(REG_BLOCK2, red, green, blue);
}

void MSIGPUv2Controller::SetRGB3Block(uint8_t red, uint8_t green, uint8_t blue)
{
    SetBlock(REG_BLOCK3, red, green, blue);
}

void MSIGPUv2Controller::Save()
{
    WriteRegister(REG_SAVE, 0x00);
}
