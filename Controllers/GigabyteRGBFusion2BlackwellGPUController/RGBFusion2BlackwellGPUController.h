#pragma once

#include "Controllers/Common/I2CCardChip.h"
#include "Controllers/Common/RGBFusion2ZoneConfig.h"
#include "RGBControllerTypes.h"
#include "i2c_smbus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Every packet the controller takes is one raw I2C write of this many bytes.
constexpr std::size_t RGBFUSION2_BLACKWELL_PACKET_BYTES = 64;
// Hardware zones 0 to 5; each keeps its own single colour.
constexpr std::size_t RGBFUSION2_BLACKWELL_HARDWARE_ZONES = 6;
// Colours a zone packet can carry in its list.
constexpr std::size_t RGBFUSION2_BLACKWELL_MAX_ZONE_COLORS = RGBFusion2GPUZoneConfig::MAX_COLORS;

enum RGBFusion2BlackwellCommand : uint8_t
{
    RGBFUSION2_BLACKWELL_CMD_PROBE  = 0x10,
    RGBFUSION2_BLACKWELL_CMD_ZONE   = 0x12,
    RGBFUSION2_BLACKWELL_CMD_SAVE   = 0x13,
    RGBFUSION2_BLACKWELL_CMD_DIRECT = 0x16,    // a zone packet in mode 0
};

// What the adapter passes for one hardware zone.
using RGBFusion2BlackwellZoneConfig = RGBFusion2GPUZoneConfig;

// A command packet: the command, 0x01, then zeros (probe and save).
std::array<uint8_t, RGBFUSION2_BLACKWELL_PACKET_BYTES> RGBFusion2BlackwellCommandPacket(uint8_t command);

// The controller answers a probe with 0x01, 0x01 or 0x02, 0x01, and a last
// byte that is not looked at.
constexpr std::size_t RGBFUSION2_BLACKWELL_PROBE_ANSWER_BYTES = 4;
bool IsRGBFusion2BlackwellProbeAnswer(std::span<const uint8_t, RGBFUSION2_BLACKWELL_PROBE_ANSWER_BYTES> answer);

// The lighting controller of Gigabyte RTX 50 and RX 9060/9070 cards: one
// 64-byte packet per hardware zone. The card's layout (0 to 5) decides where
// a zone packet's colour list starts and whether mode 0 is taken.
class RGBFusion2BlackwellGPUController : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    // The three-fan layout whose fans have eight LEDs each.
    static constexpr uint8_t LAYOUT_WITH_FAN_LEDS = 4;

    // No bus traffic.
    RGBFusion2BlackwellGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name, uint8_t layout);

    // One zone packet for this mode; pulse runs at brightness 10 and layout 5
    // takes static in place of mode 0.
    void SetMode(uint8_t zone, uint8_t mode, RGBFusion2BlackwellZoneConfig config);
    // Builds and sends one zone packet; true when the write went out.
    bool SetZone(uint8_t command, uint8_t zone, uint8_t mode, const RGBFusion2BlackwellZoneConfig& config);
    // The card keeps its current lighting; true when the write went out.
    bool SaveSettings();

private:
    // Every zone packet carries its zone's stored colour, a colour list too:
    // black until the zone's first single-colour packet.
    std::array<rgb_color, RGBFUSION2_BLACKWELL_HARDWARE_ZONES> zone_colors = {};
    int32_t                                                    layout;
};
