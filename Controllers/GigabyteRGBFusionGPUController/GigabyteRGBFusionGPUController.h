#pragma once

// Gigabyte cards of the first RGB Fusion generation: four-byte commands, each
// byte its own SMBus send-byte transfer. The chip at 0x62 takes eight bytes:
// the command and four zero bytes after it.

#include "Controllers/Common/I2CCardChip.h"

#include <array>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

class RGBFusionGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    enum Command : uint8_t
    {
        COMMAND_SET_COLOR = 0x40,
        COMMAND_SET_MODE  = 0x88,
        COMMAND_SAVE      = 0xAA,
        COMMAND_PROBE     = 0xAB,
    };

    static constexpr size_t  COMMAND_BYTES      = 4;
    // The chip at this address wants four more zero bytes after each command.
    static constexpr uint8_t LONG_FORM_ADDRESS  = 0x62;
    static constexpr size_t  LONG_FORM_PADDING  = 4;

    // No bus traffic.
    RGBFusionGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // Each sends the low byte of every value; failed transfers are ignored.
    void SetColor(uint32_t red, uint32_t green, uint32_t blue);
    void SetMode(uint32_t mode, uint32_t speed, uint32_t brightness);
    void SaveSettings();

    // One command, each byte a send-byte transfer, padded at 0x62; returns
    // the first byte's result. With `stop_if_unanswered` nothing more goes out
    // once the first byte is not acknowledged (the probe); otherwise the
    // results are not looked at.
    static int SendCommand(i2c_smbus_interface* bus, uint8_t address, const std::array<uint8_t, COMMAND_BYTES>& command,
                           bool stop_if_unanswered = false);
};
