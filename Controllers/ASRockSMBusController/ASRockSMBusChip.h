#pragma once

// What the three generations of the ASRock board controller at 0x6A share:
// the board's name, the firmware version the detector reads, SMBus block
// transfers whose command byte is the register, and the 1 ms pause the chip
// needs after each write.

#include "Controllers/Common/I2CCardChip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class i2c_smbus_interface;

class ASRockSMBusChip : protected I2CCardChip
{
public:
    static constexpr uint8_t     MODE_OFF     = 0x10;
    static constexpr std::size_t ZONE_COUNT   = 6;
    // Index of the addressable header among the zones.
    static constexpr std::size_t ARGB_ZONE    = 5;
    static constexpr std::size_t BLOCK_BYTES  = 32;

    using ZoneCounts = std::array<uint8_t, ZONE_COUNT>;
    using Block      = std::array<uint8_t, BLOCK_BYTES>;

    // Named "ASRock " + the board's product name.
    ASRockSMBusChip(i2c_smbus_interface* bus, uint8_t address);

    using I2CCardChip::GetDeviceLocation;
    using I2CCardChip::GetDeviceName;

    void        SetFirmwareVersion(uint8_t major, uint8_t minor);
    // "2.5": major and minor in decimal.
    std::string GetFirmwareVersion() const;

    // The parameter bytes of a mode's register: red, green, blue and speed,
    // only the speed, or the colour alone, by the family's lists of codes.
    static std::size_t ModeParameters(uint8_t mode, std::span<const uint8_t> four_byte_codes,
                                      std::span<const uint8_t> speed_only_codes, uint8_t red, uint8_t green,
                                      uint8_t blue, uint8_t speed, std::array<uint8_t, 4>& out);

protected:
    // One block write, no pause.
    void WriteBlock(uint8_t reg, std::span<const uint8_t> bytes) const;
    // One block write followed by the pause.
    void WriteBlockPaused(uint8_t reg, std::span<const uint8_t> bytes) const;
    // One block read into a zeroed buffer: the length, or -1.
    int  ReadBlock(uint8_t reg, Block& buffer) const;
    static void Pause();

    // Reads the LED count of each zone from 0x33; every count 0 unless the
    // chip returns exactly six bytes. `intro` is the Debug line logged first.
    ZoneCounts ReadZoneCounts(const char* intro) const;

    uint8_t firmware_major = 0;
    uint8_t firmware_minor = 0;
};
