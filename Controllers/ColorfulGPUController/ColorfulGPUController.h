#pragma once

// Colorful iGame RTX 30, 40 and 50 cards: framed raw I2C packets ending in a
// little-endian 16-bit sum of the bytes before it.

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class i2c_smbus_interface;

class ColorfulGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr size_t HANDSHAKE_REPLY_BYTES = 64;
    // The cards whose chip drives a strip of 38 LEDs and takes the long form.
    static constexpr int LONG_FORM_SUBDEVICES[] = {0x1200, 0x1301};

    ColorfulGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    void SetDirect(rgb_color color);


    // The packets, sum included.
    static std::vector<uint8_t> HandshakePacket();
    static std::vector<uint8_t> ShortColorPacket(rgb_color color);
    static std::vector<uint8_t> LongColorPacket(rgb_color color);
    // A handshake reply: at least AA EF 81.
    static bool IsHandshakeReply(std::span<const uint8_t> reply);

};
