/*
 * Turns a zone's mode and colours into 8-byte packets and writes them to the card over I2C.
 * SetMode chooses the path by mode: a mode packet with a zone colour, a mode packet with four
 * colour blocks, or a mode packet alone. The zone colour path also keeps the colours it was given,
 * since one packet carries zones 0 and 1 together.
 */
#include "GigabyteRGBFusion2GPUController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "i2c_smbus.h"

#include <utility>

namespace
{
// A packet of a command and mode byte followed by two colours (red, green, blue each).
RGBFusion2GPUController::Packet ColorPairPacket(uint8_t command, uint8_t mode, rgb_color first, rgb_color second)
{
    RGBFusion2GPUController::Packet packet = {command, mode};
    PutRGB(&packet[2], first);
    PutRGB(&packet[5], second);
    return packet;
}

// Pulse runs only at full brightness.
constexpr uint8_t PULSE_BRIGHTNESS = 99;
}

RGBFusion2GPUController::RGBFusion2GPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

void RGBFusion2GPUController::SetMode(uint8_t zone, uint8_t mode, RGBFusion2GPUZoneConfig config)
{
    switch(mode)
    {
    case MODE_DIRECT:
    case MODE_FLASH:
    case MODE_WAVE:
    case MODE_DOUBLE_FLASH:
        SetZone(zone, mode, config, 0x00);
        break;
    case MODE_PULSE:
        config.brightness = PULSE_BRIGHTNESS;
        SetZone(zone, mode, config, 0x00);
        break;
    case MODE_COLOR_CYCLE:
        // The colour cycle takes no colour from the config, so no colour packet follows.
        SendModePacket(zone, mode, config, 0x00);
        break;
    case MODE_GRADIENT:
        SetZone(zone, mode, config, EIGHT_COLORS);
        break;
    case MODE_COLOR_SHIFT:
        // The extra byte is the number of colours here, while the blocks below still send all
        // eight entries.
        SendModePacket(zone, mode, config, config.color_count);
        SendColorBlocks(zone, mode, config);
        break;
    case MODE_TRICOLOR:
        SendModePacket(zone, mode, config, EIGHT_COLORS);
        SendColorBlocks(zone, mode, config);
        break;
    default:
        LOG_TRACE("[%s] Mode %02d not found", "fusion2 gpu", mode);
        break;
    }
}

bool RGBFusion2GPUController::SetZone(uint8_t zone, uint8_t mode, const RGBFusion2GPUZoneConfig& config, uint8_t extra)
{
    // Store first, because the pair packet below is built from the stored colours. Zone 4 has no
    // entry and is sent from the config alone.
    if(zone < STORED_ZONES)
    {
        zone_colors[zone] = config.colors[0];
    }
    // The colour packet follows even if this write fails.
    SendModePacket(zone, mode, config, extra);
    switch(zone)
    {
    case 0:
    case 1:
        // Setting zone 1 resends zone 0's stored colour with it, and the other way round. Until
        // the other zone has been set, its half is black.
        return WriteRaw(ColorPairPacket(COMMAND_ZONE_PAIR_COLOR, mode, zone_colors[0], zone_colors[1]));
    case 2:
        return WriteRaw(ColorPairPacket(COMMAND_ZONE_2_COLOR, mode, zone_colors[2], 0));
    default:
    {
        // Zones are numbered from 1 in this packet, so zone 3 goes out as 4 in byte 4, after red,
        // green and blue in bytes 1 to 3.
        Packet packet = {COMMAND_SINGLE_ZONE_COLOR, 0, 0, 0, static_cast<uint8_t>(zone + 1)};
        PutRGB(&packet[1], config.colors[0]);
        return WriteRaw(packet);
    }
    }
}

bool RGBFusion2GPUController::SaveSettings()
{
    return WriteRaw(Packet{COMMAND_SAVE, 0, 0, 0, 0, 0, 0, 0});
}

bool RGBFusion2GPUController::SendModePacket(uint8_t zone, uint8_t mode, const RGBFusion2GPUZoneConfig& config,
                                             uint8_t extra)
{
    return WriteRaw(
        Packet{COMMAND_MODE, mode, config.speed, config.brightness, extra, static_cast<uint8_t>(zone + 1), 0, 0});
}

void RGBFusion2GPUController::SendColorBlocks(uint8_t zone, uint8_t mode, const RGBFusion2GPUZoneConfig& config)
{
    // Colours 0 to 7, two to a block; the stored zone colours are left alone.
    for(size_t k = 0; k < COLOR_BLOCKS; k++)
    {
        // Each zone has four commands in a row: zone 1, block 2 gives 0xB0 + 4 + 2 = 0xB6 and
        // carries colours 4 and 5.
        uint8_t command = static_cast<uint8_t>(COMMAND_COLOR_BLOCK + COLOR_BLOCKS * zone + k);
        WriteRaw(ColorPairPacket(command, mode, config.colors[2 * k], config.colors[2 * k + 1]));
    }
}
