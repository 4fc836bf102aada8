#pragma once

// Colorful iGame RTX 30, 40 and 50 cards: framed raw I2C packets ending in a
// little-endian 16-bit sum of the bytes before it.

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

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

    // Sends the handshake and reads its answer; true when the chip answered
    // AA EF 81. The Debug line is written either way.
    static bool Handshake(i2c_smbus_interface* bus, uint8_t address);

    void SetDirect(rgb_color color);

private:
    // Long or short colour packet, fixed by the card's sub-device id.
    bool long_form;
};
