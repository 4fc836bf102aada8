#pragma once

#include <cstdint>
#include <string>

class i2c_smbus_interface;

// Probe used by i2c_detect for each address.
enum I2cDetectMode
{
    I2C_DETECT_AUTO       = 0,   // receive byte at 0x30-0x37 and 0x50-0x5F, quick write elsewhere
    I2C_DETECT_QUICK      = 1,
    I2C_DETECT_READ       = 2,
    I2C_DETECT_READ_DATA  = 3,   // byte data read of register 0
};

// The address map of a bus: a header and eight rows of sixteen cells, lines
// ending in "\r\n". Modes outside 1..3 probe as I2C_DETECT_AUTO.
std::string i2c_detect(i2c_smbus_interface* bus, int mode);

// Registers 0x00-0xFF of one address, sixteen to a row; a failed read shows ff.
std::string i2c_dump(i2c_smbus_interface* bus, uint8_t address);
