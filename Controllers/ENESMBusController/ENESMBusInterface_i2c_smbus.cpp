#include "ENESMBusInterface_i2c_smbus.h"

#include "LogManager.h"
#include "i2c_smbus.h"

#include <cstring>

ENESMBusInterface_i2c_smbus::ENESMBusInterface_i2c_smbus(i2c_smbus_interface* bus) : bus(bus)
{
}

ene_interface_type ENESMBusInterface_i2c_smbus::GetInterfaceType()
{
    return ENE_INTERFACE_TYPE_I2C_SMBUS;
}

std::string ENESMBusInterface_i2c_smbus::GetLocation()
{
    return "I2C: " + BusName(bus);
}

int ENESMBusInterface_i2c_smbus::GetMaxBlock()
{
    return MAX_BLOCK_BYTES;
}

uint8_t ENESMBusInterface_i2c_smbus::ReadRegister(ene_dev_id dev, ene_register reg)
{
    bus->write_word_data(dev, ENE_SMBUS_SELECT_REGISTER, ENESelectWord(reg));
    // A failed read (-1) arrives as 0xFF.
    return static_cast<uint8_t>(bus->read_byte_data(dev, ENE_SMBUS_READ_BYTE));
}

void ENESMBusInterface_i2c_smbus::WriteRegister(ene_dev_id dev, ene_register reg, uint8_t val)
{
    bus->write_word_data(dev, ENE_SMBUS_SELECT_REGISTER, ENESelectWord(reg));
    bus->write_byte_data(dev, ENE_SMBUS_WRITE_BYTE, val);
}

int ENESMBusInterface_i2c_smbus::WriteRegisterBlock(ene_dev_id dev, ene_register reg, uint8_t* data, uint8_t sz)
{
    bus->write_word_data(dev, ENE_SMBUS_SELECT_REGISTER, ENESelectWord(reg));
    int result = bus->write_block_data(dev, ENE_SMBUS_WRITE_BLOCK, sz, data);
    if(result != -1)
    {
        return result;
    }
    // Some buses have no block write: the same bytes one at a time, the
    // chip's pointer advancing by itself.
    for(uint8_t i = 0; i < sz; i++)
    {
        result = bus->write_byte_data(dev, ENE_SMBUS_WRITE_BYTE, data[i]);
    }
    return result;
}

bool HasMicronText(ENESMBusInterface& transport, ene_dev_id dev, ene_register first)
{
    constexpr char MICRON_TEXT[]   = "Micron";
    constexpr int  REGISTER_BYTES = 16;
    uint8_t        text[REGISTER_BYTES];
    for(int i = 0; i < REGISTER_BYTES; i++)
    {
        text[i] = transport.ReadRegister(dev, static_cast<ene_register>(first + i));
    }
    return std::memcmp(text, MICRON_TEXT, sizeof(MICRON_TEXT)) == 0;
}

bool ProbeENESignature(i2c_smbus_interface* bus, uint8_t address, uint8_t first, uint8_t last, uint8_t offset,
                       const char* tag)
{
    LOG_DEBUG("[%s] looking for devices at 0x%02X...", tag, address);
    if(bus->read_byte(address) < 0 && bus->read_byte_data(address, 0x00) < 0)
    {
        return false;
    }
    LOG_DEBUG("[%s] Detected an I2C device at address %02X, testing register range", tag, address);
    for(unsigned command = first; command <= last; command++)
    {
        int32_t  got      = bus->read_byte_data(address, static_cast<uint8_t>(command));
        unsigned expected = command - offset;
        if(got != static_cast<int32_t>(expected))
        {
            LOG_VERBOSE("[%s] Detection failed testing register %02X.  Expected %02X, got %02X.", tag, command,
                        expected, static_cast<unsigned>(got));
            return false;
        }
    }
    return true;
}
