#pragma once

// EVGA RTX 30-series cards: a lighting microcontroller at 0x2D speaking I2C
// block transfers; up to three logo zones and one addressable header, each
// with its own mode and a configuration block per mode.

#include "Controllers/Common/I2CCardChip.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

// One zone's settings for one mode.
struct EVGAGPUv3ZoneConfig
{
    static constexpr size_t MAX_COLORS = 7;

    uint8_t                           brightness = 0xFF;
    std::array<rgb_color, MAX_COLORS> colors     = {};
    uint8_t                           num_colors = 0;   // valid entries of colors, at most MAX_COLORS
    uint16_t                          speed      = 5000;
    uint8_t                           direction  = 0;   // colour stack only
};

class EVGAGPUv3Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr size_t ZONE_COUNT = 4;

    enum Mode : uint8_t
    {
        MODE_OFF            = 0,
        MODE_STATIC         = 1,
        MODE_BREATHING      = 2,
        MODE_SPECTRUM_CYCLE = 3,
        MODE_COLOR_CYCLE    = 4,
        MODE_RAINBOW_WAVE   = 5,
        MODE_WAVE           = 6,
        MODE_STAR           = 7,
        MODE_COLOR_STACK    = 8,
        MODE_LAST           = MODE_COLOR_STACK,
    };

    enum Register : uint8_t
    {
        REG_SAVE            = 0x90,
        REG_FIRMWARE        = 0xB1,
        REG_SW_INT          = 0xB2,
        REG_ZONE_LAYOUT     = 0xC0,
        REG_CONFIG_BASE     = 0xBD,   // + 4 * mode + zone
        REG_CYCLE_COUNTS    = 0xE5,
        REG_STACK_COUNTS    = 0xE6,
        REG_STACK_DIRECTION = 0xEB,
    };

    // The header takes 1 to 60 LEDs.
    static constexpr uint8_t HEADER_MIN_LEDS = 1;
    static constexpr uint8_t HEADER_MAX_LEDS = 60;

    // No bus traffic; the firmware version starts empty.
    EVGAGPUv3Controller(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // The version text ("1.07.12"), or empty when the read fails; kept on success.
    std::string ReadFirmwareVersion();
    std::string GetFirmwareVersion() const;

    // Zone modes, LED counts and zone sync from the card, then the "SW int"
    // packet. A failed read leaves every zone at 0 LEDs and mode 0.
    void    ReadZoneInfo();
    uint8_t GetZoneMode(uint8_t zone) const;

    EVGAGPUv3ZoneConfig ReadZoneConfig(uint8_t zone, uint8_t mode);
    // Mode 2 with one colour sets colors[1] of `config` to black.
    void SetZoneConfig(uint8_t zone, uint8_t mode, EVGAGPUv3ZoneConfig& config);
    void SetAllModes(uint8_t mode0, uint8_t mode1, uint8_t mode2, uint8_t mode3, uint8_t sync);
    void ResizeARGBHeader(uint8_t leds);
    void SaveConfig();
    void SendSWIntPacket();

    // As last read by ReadZoneInfo; 0 = zone absent.
    std::array<uint8_t, ZONE_COUNT> zone_led_count = {};

private:
    // True when the read returned exactly block.size() bytes.
    template <size_t N>
    bool ReadBlock(uint8_t reg, std::array<uint8_t, N>& block);
    template <size_t N>
    void WriteBlock(uint8_t reg, const std::array<uint8_t, N>& block);
    // One count or direction byte of a four-zone block, or nothing.
    bool ReadZoneByte(uint8_t reg, uint8_t zone, uint8_t& value);

    std::array<uint8_t, ZONE_COUNT> zone_modes = {};
    bool                            zone_sync  = false;
    std::string                     firmware_version;
};
