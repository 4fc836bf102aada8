#pragma once

// Gigabyte cards of the RGB Fusion 2 generation: 8-byte raw I2C packets, up
// to five lighting zones, modes set per zone; colours go into per-zone colour
// registers or into a block of four colour registers per zone.

#include "Controllers/Common/I2CCardChip.h"
#include "Controllers/Common/RGBFusion2ZoneConfig.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

class RGBFusion2GPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    static constexpr size_t PACKET_BYTES = 8;
    using Packet                         = std::array<uint8_t, PACKET_BYTES>;

    enum Command : uint8_t
    {
        COMMAND_MODE              = 0x88,
        COMMAND_ZONE_PAIR_COLOR   = 0xB0,   // zones 0 and 1
        COMMAND_ZONE_2_COLOR      = 0xB1,
        COMMAND_SINGLE_ZONE_COLOR = 0x40,
        COMMAND_COLOR_BLOCK       = 0xB0,   // + 4 * zone + block
        COMMAND_SAVE              = 0xAA,
        COMMAND_PROBE             = 0xAB,
    };

    enum ModeValue : uint8_t
    {
        MODE_DIRECT       = 1,
        MODE_PULSE        = 2,
        MODE_COLOR_CYCLE  = 3,
        MODE_FLASH        = 4,
        MODE_GRADIENT     = 5,
        MODE_COLOR_SHIFT  = 6,
        MODE_WAVE         = 7,
        MODE_DOUBLE_FLASH = 8,
        MODE_TRICOLOR     = 11,
    };

    static constexpr Packet PROBE_PACKET = {COMMAND_PROBE, 0, 0, 0, 0, 0, 0, 0};

    // No bus traffic; the stored zone colours start black.
    RGBFusion2GPUController(i2c_smbus_interface* bus, uint8_t address, std::string name);

    // One zone's mode and colours, as the mode wants them; a mode value the
    // chip does not take sends nothing and logs a trace line.
    void SetMode(uint8_t zone, uint8_t mode, RGBFusion2GPUZoneConfig config);
    // The mode packet, then the zone's colour packet. True when the colour
    // packet went out; nobody looks at it.
    bool SetZone(uint8_t zone, uint8_t mode, const RGBFusion2GPUZoneConfig& config, uint8_t extra);
    bool SaveSettings();

private:
    // Zones 0 to 3 keep the colour they were last given: zones 0 and 1 go out
    // together, so zone 0's packet carries zone 1's stored colour.
    static constexpr size_t STORED_ZONES  = 4;
    static constexpr size_t COLOR_BLOCKS  = 4;
    // The "extra" byte of the mode packet for the gradient and tricolour
    // modes; its meaning is not known.
    static constexpr uint8_t EIGHT_COLORS = 0x08;

    bool SendModePacket(uint8_t zone, uint8_t mode, const RGBFusion2GPUZoneConfig& config, uint8_t extra);
    void SendColorBlocks(uint8_t zone, uint8_t mode, const RGBFusion2GPUZoneConfig& config);

    std::array<rgb_color, STORED_ZONES> zone_colors = {};
};
