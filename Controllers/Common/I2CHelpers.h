#pragma once

// Small pieces the I2C graphics-card families share.

#include "i2c_smbus.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

// "I2C: <bus name>, address 0x4B".
inline std::string I2CLocation(const i2c_smbus_interface* bus, uint8_t address)
{
    char addr[8];
    std::snprintf(addr, sizeof(addr), "0x%02X", address);
    return "I2C: " + BusName(bus) + ", address " + addr;
}

// One raw read message of buffer.size() bytes into a zero-filled buffer: the
// bytes received (never more than the buffer), or -1 when the read fails.
inline int ReadRawI2C(i2c_smbus_interface* bus, uint8_t address, std::span<uint8_t> buffer)
{
    std::fill(buffer.begin(), buffer.end(), 0);
    int size = static_cast<int>(buffer.size());
    if(bus->i2c_read_block_data(address, &size, buffer.data()) < 0)
    {
        return -1;
    }
    return std::clamp(size, 0, static_cast<int>(buffer.size()));
}

// One raw write message; true when it went out.
inline bool WriteRawI2C(i2c_smbus_interface* bus, uint8_t address, std::span<const uint8_t> message)
{
    return bus->i2c_write_block_data(address, static_cast<int>(message.size()), message.data()) >= 0;
}
