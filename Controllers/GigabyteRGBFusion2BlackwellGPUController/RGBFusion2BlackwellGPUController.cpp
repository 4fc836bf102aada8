/*
 * Encodes lighting settings into fixed-size packets and writes them raw to the card over I2C.
 * SetMode adjusts the request to what the card takes and picks the command, then SetZone lays out
 * the bytes and sends them. The object remembers one single colour per hardware zone, because a
 * packet with a colour list still has a field for it. Probe and save use the bare command packet
 * that zone packets also start from.
 */
#include "RGBFusion2BlackwellGPUController.h"

#include "Controllers/Common/I2CHelpers.h"

#include <algorithm>
#include <utility>

namespace
{
// Zone packet bytes; the rest stay 0.
enum ZonePacketByte : std::size_t
{
    BYTE_COMMAND     = 0,
    BYTE_ONE         = 1,    // always 0x01; what it means is not known
    BYTE_MODE        = 2,
    BYTE_SPEED       = 3,
    BYTE_BRIGHTNESS  = 4,
    BYTE_STORED_RED  = 5,    // 5-7: the zone's stored colour, red, green, blue
    BYTE_ZONE        = 9,
    BYTE_COLOR_COUNT = 10,
};

constexpr uint8_t MODE_DIRECT           = 0;
constexpr uint8_t MODE_STATIC           = 1;
constexpr uint8_t MODE_PULSE            = 2;
constexpr uint8_t PULSE_BRIGHTNESS      = 10;    // the card pulses only at full brightness
constexpr int32_t LAYOUT_WITHOUT_DIRECT = 5;

// The colour list starts here on the cards of layouts 4 and 5, a byte later on the others.
constexpr std::size_t COLOR_LIST_EARLY = 11;
constexpr std::size_t COLOR_LIST_LATE  = 12;

bool ColorListStartsEarly(int32_t layout)
{
    return layout == RGBFusion2BlackwellGPUController::LAYOUT_WITH_FAN_LEDS || layout == LAYOUT_WITHOUT_DIRECT;
}
}

std::array<uint8_t, RGBFUSION2_BLACKWELL_PACKET_BYTES> RGBFusion2BlackwellCommandPacket(uint8_t command)
{
    std::array<uint8_t, RGBFUSION2_BLACKWELL_PACKET_BYTES> packet = {};
    packet[BYTE_COMMAND]                                          = command;
    packet[BYTE_ONE]                                              = 0x01;
    return packet;
}

bool IsRGBFusion2BlackwellProbeAnswer(std::span<const uint8_t, RGBFUSION2_BLACKWELL_PROBE_ANSWER_BYTES> answer)
{
    return answer[0] == 0x01 && (answer[1] == 0x01 || answer[1] == 0x02) && answer[2] == 0x01;
}

RGBFusion2BlackwellGPUController::RGBFusion2BlackwellGPUController(i2c_smbus_interface* bus, uint8_t address,
                                                                   std::string name, uint8_t layout)
    : I2CCardChip(bus, address, std::move(name)), layout(layout)
{
}

void RGBFusion2BlackwellGPUController::SetMode(uint8_t zone, uint8_t mode, RGBFusion2BlackwellZoneConfig config)
{
    // The config is a copy, so forcing the brightness here leaves the caller's record unchanged.
    if(mode == MODE_PULSE)
    {
        config.brightness = PULSE_BRIGHTNESS;
    }
    // The swap must precede the choice of command: on layout 5 mode 0 becomes 1 and then goes out
    // with the zone command, not the direct one.
    if(layout == LAYOUT_WITHOUT_DIRECT && mode == MODE_DIRECT)
    {
        mode = MODE_STATIC;
    }
    uint8_t command = mode == MODE_DIRECT ? RGBFUSION2_BLACKWELL_CMD_DIRECT : RGBFUSION2_BLACKWELL_CMD_ZONE;
    SetZone(command, zone, mode, config);
}

bool RGBFusion2BlackwellGPUController::SetZone(uint8_t command, uint8_t zone, uint8_t mode,
                                               const RGBFusion2BlackwellZoneConfig& config)
{
    bool known_zone = zone < zone_colors.size();
    // Only a single-colour packet changes the stored colour; a packet with a list leaves it and
    // sends the earlier one. The bound keeps a zone above 5 from writing outside the array.
    if(config.color_count == 0 && known_zone)
    {
        zone_colors[zone] = config.colors[0];
    }

    std::array<uint8_t, RGBFUSION2_BLACKWELL_PACKET_BYTES> packet = RGBFusion2BlackwellCommandPacket(command);
    // The list holds no more than the record does.
    uint8_t count            = static_cast<uint8_t>(std::min<std::size_t>(config.color_count,
                                                                          RGBFUSION2_BLACKWELL_MAX_ZONE_COLORS));
    packet[BYTE_MODE]        = mode;
    packet[BYTE_SPEED]       = config.speed;
    packet[BYTE_BRIGHTNESS]  = config.brightness;
    // A zone without a stored colour sends black in this field.
    PutRGB(&packet[BYTE_STORED_RED], known_zone ? zone_colors[zone] : 0);
    packet[BYTE_ZONE]        = zone;
    packet[BYTE_COLOR_COUNT] = count;
    std::size_t list         = ColorListStartsEarly(layout) ? COLOR_LIST_EARLY : COLOR_LIST_LATE;
    for(std::size_t i = 0; i < count; i++)
    {
        // Three bytes per colour: the third colour (i = 2) lands at 11 + 6 = 17 on layouts 4 and
        // 5, and at 18 on the others. Eight colours from 11 fill bytes 11 to 34.
        PutRGB(&packet[list + 3 * i], config.colors[i]);
    }
    // Failed writes are neither retried nor logged: the next update sends every zone again.
    return WriteRaw(packet);
}

bool RGBFusion2BlackwellGPUController::SaveSettings()
{
    // The packet names no zone, so one write covers the whole card.
    return WriteRaw(RGBFusion2BlackwellCommandPacket(RGBFUSION2_BLACKWELL_CMD_SAVE));
}
