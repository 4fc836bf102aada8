#pragma once

// The Colorful iGame RTX 2070 SUPER: short raw I2C packets whose last byte
// makes the sum of all of them 0xFF, and a 27-byte status read.

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <array>
#include <span>
#include <string>

class i2c_smbus_interface;

// What the status read reports.
struct ColorfulTuringStatus
{
    uint32_t  mode_code = 0;   // 24 bits, the adapter's mode values
    rgb_color color     = 0;
};

class ColorfulTuringGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr int STATUS_BYTES = 27;

    ColorfulTuringGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    uint32_t  GetMode();
    rgb_color GetColor();

    void SetDirect(rgb_color color, bool save);
    void SetBreathing(rgb_color color);
    void SetStateDisplay(rgb_color color);
    void SetSpectrumCycle();
    void SetOff();

private:
    using ColorHeader = std::array<uint8_t, 4>;
    // A header and a colour.
    static constexpr size_t MAX_BODY_BYTES = std::tuple_size_v<ColorHeader> + 3;

    ColorfulTuringStatus ReadStatus();
    void                 SendColorPacket(const ColorHeader& header, rgb_color color);
    // `body` and its complement checksum, one raw write.
    void                 Send(std::span<const uint8_t> body);
};
