#pragma once

// What both Red Devil chip generations share: every transfer is a 3-byte I2C
// block read or write at the chip's address, followed by the generation's
// pause; results are not looked at. A read register is its write number plus
// 0x80.

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

// Mode code, brightness, speed.
struct RedDevilModeConfig
{
    uint8_t mode       = 0;
    uint8_t brightness = 0;
    uint8_t speed      = 0;
};

// Mode code 0xFF hands the lighting to the motherboard.
constexpr uint8_t RED_DEVIL_MODE_SYNC = 0xFF;

class PowerColorRedDevilChip : protected I2CCardChip
{
public:
    using Bytes3 = std::array<uint8_t, 3>;
    static constexpr uint8_t TRANSFER_BYTES = 3;

    using I2CCardChip::GetDeviceName;
    // "I2C:" + bus name + ", address 0x%02X" (no blank after the colon).
    std::string GetDeviceLocation() const;

    // The version read of detection: true and the bytes when 3 came back. No pause.
    static bool ReadVersion(i2c_smbus_interface* bus, uint8_t address, uint8_t reg, Bytes3& out);

protected:
    PowerColorRedDevilChip(i2c_smbus_interface* bus, uint8_t address, std::string name, long long pause_ms);

    // A failed read gives zeros.
    Bytes3    Read(uint8_t reg) const;
    rgb_color ReadColor(uint8_t reg) const;
    void      Write(uint8_t reg, const Bytes3& bytes) const;
    void      WriteColor(uint8_t reg, rgb_color color) const;
    // The sync register (`on` when switching it on), then the record unless it is 0xFF.
    void      WriteMode(uint8_t sync_reg, const Bytes3& on, uint8_t mode_reg, const RedDevilModeConfig& config) const;

    static RedDevilModeConfig ToConfig(const Bytes3& bytes);

private:
    long long pause_ms;
};
