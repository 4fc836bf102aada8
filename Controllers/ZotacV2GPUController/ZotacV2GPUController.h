#pragma once

#include "i2c_smbus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// One effect as the card carries it.
struct ZotacV2Config
{
    int32_t mode          = 0;
    int32_t color1        = 0;    // device-model colour word
    int32_t color2        = 0;
    int32_t duet_idx      = 0;    // index into ZotacV2GPUDuetPresets, 4 for none
    int32_t speed         = 0;    // 0-100
    int32_t brightness    = 0;    // 0-100
    int32_t direction     = 0;    // 1 for Right
    int32_t plain_variant = 0;    // 1 for the plain form of an effect that has a "(circuit)" form
};

// What a state reply says about one zone and slot.
struct ZotacV2State
{
    bool          on          = false;
    uint8_t       reset_byte  = 0;
    uint8_t       slot        = 0;
    uint8_t       zone        = 0;
    uint8_t       byte15_flag = 0;
    ZotacV2Config config;
};

// Bytes 0-19 of a state reply; null when fewer came.
std::optional<ZotacV2State> ParseZotacV2State(std::span<const uint8_t> reply);

// The lighting microcontroller of Zotac RTX 30 and 40 cards, reached with raw
// I2C messages: 8-byte requests, 21-byte packets, 32-byte replies.
class ZotacV2GPUController
{
public:
    static constexpr std::size_t REQUEST_BYTES = 8;
    static constexpr std::size_t PACKET_BYTES  = 21;
    static constexpr std::size_t REPLY_BYTES   = 32;

    // Reads the model code unless the address is 0.
    ZotacV2GPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    bool        ReadVersion();
    std::string GetDeviceName();
    std::string GetVersion();
    std::string GetDeviceLocation();

    // The state of one zone and slot; false when a transfer fails, the reply
    // is short or it answers for another zone or slot.
    bool GetMode(int zone, int slot, int& byte15_flag, ZotacV2Config& config, bool& on);
    bool WritePacket(int on, int reset, int zone, int slot, int byte15_flag, const ZotacV2Config& config);
    bool SetMode(int zone, int slot, int byte15_flag, const ZotacV2Config& config);
    bool SendOnFlag(int on);

private:
    bool Write(std::span<const uint8_t> message);
    // Bytes received, or -1 on a failed read; the buffer is zero-filled first.
    int  Read(uint8_t (&reply)[REPLY_BYTES]);

    i2c_smbus_interface* bus;
    uint8_t              address;
    std::string          name;
    std::string          version;
};
