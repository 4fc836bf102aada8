#pragma once

#include "Controllers/Common/I2CCardChip.h"
#include "i2c_smbus.h"

#include <cstddef>
#include <cstdint>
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

// The lighting microcontroller of Zotac RTX 30 and 40 cards, reached with raw
// I2C messages: 8-byte requests, 21-byte packets, 32-byte replies.
class ZotacV2GPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr std::size_t REQUEST_BYTES = 8;
    static constexpr std::size_t PACKET_BYTES  = 21;
    static constexpr std::size_t REPLY_BYTES   = 32;

    // Reads the model code unless the address is 0.
    ZotacV2GPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    bool        ReadVersion();
    std::string GetVersion() const;

    // The state of one zone and slot; false when a transfer fails or the
    // reply answers for another zone or slot.
    bool GetMode(int zone, int slot, int& byte15_flag, ZotacV2Config& config, bool& on);
    bool WritePacket(int on, int reset, int zone, int slot, int byte15_flag, const ZotacV2Config& config);
    bool SetMode(int zone, int slot, int byte15_flag, const ZotacV2Config& config);
    bool SendOnFlag(int on);

private:
    // Bytes received, or -1 on a failed read; the buffer is zero-filled first.
    int  Read(uint8_t (&reply)[REPLY_BYTES]);

    std::string version;
};
