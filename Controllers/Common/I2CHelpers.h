#pragma once

// Small pieces the I2C graphics-card families share.

#include "ColorBytes.h"
#include "RGBControllerTypes.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>

// "I2C: <bus name>, address 0x4B" (a family may write another prefix).
inline std::string I2CLocation(const i2c_smbus_interface* bus, uint8_t address, const char* prefix = "I2C: ")
{
    char addr[8];
    std::snprintf(addr, sizeof(addr), "0x%02X", address);
    return prefix + BusName(bus) + ", address " + addr;
}

// " 0x%02X" per byte, for Debug lines.
inline std::string HexByteList(std::span<const uint8_t> bytes)
{
    std::string text;
    for(uint8_t b : bytes)
    {
        char hex[8];
        std::snprintf(hex, sizeof(hex), " 0x%02X", b);
        text += hex;
    }
    return text;
}

// The low byte of a register read; a failed read (negative) gives 0xFF.
inline uint8_t LowByte(int value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// True when a receive byte at `address` is acknowledged (read_byte >= 0).
inline bool AcknowledgesReceiveByte(i2c_smbus_interface* bus, uint8_t address)
{
    return bus->read_byte(address) >= 0;
}

// One raw read message of buffer.size() bytes into a zero-filled buffer: the
// bytes received (never more than the buffer), or -1 when the read fails.
// `bus_result`, when given, takes what the bus returned.
inline int ReadRawI2C(i2c_smbus_interface* bus, uint8_t address, std::span<uint8_t> buffer,
                      int* bus_result = nullptr)
{
    std::fill(buffer.begin(), buffer.end(), 0);
    int size   = static_cast<int>(buffer.size());
    int result = bus->i2c_read_block_data(address, &size, buffer.data());
    if(bus_result != nullptr)
    {
        *bus_result = result;
    }
    if(result < 0)
    {
        return -1;
    }
    // The bus caps the count at the buffer it was given.
    return size;
}

// One raw write message; true when it went out. `bus_result`, when given,
// takes what the bus returned.
inline bool WriteRawI2C(i2c_smbus_interface* bus, uint8_t address, std::span<const uint8_t> message,
                        int* bus_result = nullptr)
{
    int result = bus->i2c_write_block_data(address, static_cast<int>(message.size()), message.data());
    if(bus_result != nullptr)
    {
        *bus_result = result;
    }
    return result >= 0;
}

// Monitor EEPROMs answer at 0x50-0x57 on a card's display lines.
constexpr uint8_t EDID_FIRST_ADDRESS = 0x50;
constexpr uint8_t EDID_LAST_ADDRESS  = 0x57;
constexpr uint8_t EDID_HEADER[]      = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// True when the device at `address` (0x50-0x57 only) starts with an EDID
// header: byte-data reads at offsets 0 to 7, stopping at the first byte that
// differs or fails. Writes no data byte; other addresses see no traffic.
inline bool LooksLikeEdid(i2c_smbus_interface* bus, uint8_t address)
{
    if(address < EDID_FIRST_ADDRESS || address > EDID_LAST_ADDRESS)
    {
        return false;
    }
    for(uint8_t offset = 0; offset < sizeof(EDID_HEADER); offset++)
    {
        if(bus->read_byte_data(address, offset) != EDID_HEADER[offset])
        {
            return false;
        }
    }
    return true;
}

// Bytes of a text reply: one raw read message of this length.
constexpr std::size_t RAW_TEXT_REPLY_BYTES = 32;

// Writes `query`, then reads one 32-byte reply into a zero-filled buffer: the
// text received up to its first zero byte, or null when either transfer fails.
inline std::optional<std::string> QueryRawText(i2c_smbus_interface* bus, uint8_t address,
                                               std::span<const uint8_t> query)
{
    if(!WriteRawI2C(bus, address, query))
    {
        return std::nullopt;
    }
    uint8_t reply[RAW_TEXT_REPLY_BYTES];
    int     received = ReadRawI2C(bus, address, reply);
    if(received < 0)
    {
        return std::nullopt;
    }
    const uint8_t* end = std::find(reply, reply + received, 0);
    return std::string(reinterpret_cast<const char*>(reply), static_cast<std::size_t>(end - reply));
}
