#pragma once

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"
#include "i2c_smbus.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The lighting controller of Zotac RTX 20 cards: raw 8-byte writes and 32-byte reads.
class ZotacTuringGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr std::size_t PACKET_BYTES = 8;
    static constexpr std::size_t REPLY_BYTES  = 32;

    ZotacTuringGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // The probe that answers only where the controller sits; true when acknowledged.
    static bool Probe(i2c_smbus_interface* bus, uint8_t address);

    // Leaves the outputs as they were when the read fails.
    void GetMode(rgb_color& color, int& mode, int& speed);
    // The mode packet, then a read the card expects; the read's result.
    int  SetMode(rgb_color color, int mode, int speed);

private:
    // Bytes received, or -1 on a failed read; the buffer is zero-filled first.
    int Read(uint8_t (&reply)[REPLY_BYTES]);
};
