#pragma once

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"
#include "i2c_smbus.h"

#include <cstdint>
#include <span>
#include <string>

// The firmware text of a version reply: up to the first zero byte, trailing
// 0xFF and blanks dropped; "Unknown" when nothing printable is left.
std::string ParseZotacBlackwellFirmware(std::span<const uint8_t> reply);

// The lighting controller of Zotac RTX 50 cards: one set of effect registers
// per zone, written byte by byte, then an apply.
class ZotacBlackwellGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    // Register 0x10 answers where the controller sits.
    static constexpr uint8_t REG_PROBE = 0x10;

    // Reads the firmware version.
    ZotacBlackwellGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    void        ReadFirmwareVersion();
    std::string GetFirmwareVersion() const;

    // Registers 0x20-0x2F in order, 3 ms after each write; results are not checked.
    void SetZoneMode(uint8_t zone_idx, uint8_t mode, rgb_color color1, rgb_color color2, uint8_t brightness,
                     uint8_t speed, bool direction_right);
    // Makes the written zone take effect; 10 ms after the write.
    void Apply();

private:
    std::string firmware_version = "Unknown";
};
