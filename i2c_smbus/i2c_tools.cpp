#include "i2c_tools.h"

#include "i2c_smbus.h"

#include <cstdio>

namespace
{
constexpr int FIRST_PROBED_ADDRESS = 0x03;
constexpr int LAST_PROBED_ADDRESS  = 0x77;
constexpr int ADDRESS_ROWS         = 8;
constexpr int REGISTER_ROWS        = 16;
constexpr int COLUMNS              = 16;

// Reading is safer than a quick write on EEPROMs (a quick write can corrupt
// some) and on the SPD page-select addresses.
bool ProbeByRead(int address)
{
    return (address >= 0x30 && address <= 0x37) || (address >= 0x50 && address <= 0x5F);
}

int32_t Probe(i2c_smbus_interface* bus, uint8_t address, int mode)
{
    switch(mode)
    {
    case I2C_DETECT_QUICK:     return bus->write_quick(address, I2C_SMBUS_WRITE);
    case I2C_DETECT_READ:      return bus->read_byte(address);
    case I2C_DETECT_READ_DATA: return bus->read_byte_data(address, 0);
    default:
        return ProbeByRead(address) ? bus->read_byte(address) : bus->write_quick(address, I2C_SMBUS_WRITE);
    }
}

void AppendHex(std::string& text, const char* format, unsigned int value)
{
    char cell[16];
    std::snprintf(cell, sizeof(cell), format, value);
    text += cell;
}

std::string Header(const char* indent)
{
    std::string text = indent;
    for(int column = 0; column < COLUMNS; column++)
    {
        AppendHex(text, "  %x", static_cast<unsigned int>(column));
    }
    return text + "\r\n";
}
}

std::string i2c_detect(i2c_smbus_interface* bus, int mode)
{
    std::string text = Header("   ");
    for(int row = 0; row < ADDRESS_ROWS * COLUMNS; row += COLUMNS)
    {
        AppendHex(text, "%02x: ", static_cast<unsigned int>(row));
        for(int address = row; address < row + COLUMNS; address++)
        {
            if(address < FIRST_PROBED_ADDRESS || address > LAST_PROBED_ADDRESS)
            {
                text += "   ";
            }
            else if(Probe(bus, static_cast<uint8_t>(address), mode) < 0)
            {
                text += "-- ";
            }
            else
            {
                AppendHex(text, "%02x ", static_cast<unsigned int>(address));
            }
        }
        text += "\r\n";
    }
    return text;
}

std::string i2c_dump(i2c_smbus_interface* bus, uint8_t address)
{
    std::string text = Header("     ");
    for(int row = 0; row < REGISTER_ROWS * COLUMNS; row += COLUMNS)
    {
        AppendHex(text, "%04x: ", static_cast<unsigned int>(row));
        for(int reg = row; reg < row + COLUMNS; reg++)
        {
            int32_t value = bus->read_byte_data(address, static_cast<uint8_t>(reg));
            AppendHex(text, "%02x ", static_cast<unsigned int>(value) & 0xFF);
        }
        text += "\r\n";
    }
    return text;
}
