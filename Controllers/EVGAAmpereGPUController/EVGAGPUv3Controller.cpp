#include "EVGAGPUv3Controller.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LittleEndian.h"
#include "LogManager.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
// Block lengths, the leading count byte included.
constexpr size_t FIRMWARE_BYTES    = 6;
constexpr size_t LAYOUT_BYTES      = 10;
constexpr size_t ZONE_BLOCK_BYTES  = 5;   // one byte per zone, after the count
constexpr size_t STATIC_BYTES      = 5;
constexpr size_t BREATHING_BYTES   = 10;
constexpr size_t SPEED_ONLY_BYTES  = 4;
constexpr size_t WAVE_BYTES        = 7;
constexpr size_t COLOR_LIST_BYTES  = 31;
constexpr size_t COLOR_SLOT_BYTES  = 4;   // brightness, red, green, blue
constexpr size_t LIST_SPEED_OFFSET = 29;

// In the four-zone blocks 0xFF leaves a zone's value as it is.
constexpr uint8_t UNCHANGED = 0xFF;

constexpr std::array<uint8_t, ZONE_BLOCK_BYTES> SAVE_PACKET   = {0x04, 0x9E, 0xEB, 0x00, 0x90};
constexpr std::array<uint8_t, ZONE_BLOCK_BYTES> SW_INT_PACKET = {0x04, 0xC6, 0xEB, 0xEA, 0x15};

uint8_t ConfigRegister(uint8_t mode, uint8_t zone)
{
    return static_cast<uint8_t>(EVGAGPUv3Controller::REG_CONFIG_BASE + 4 * mode + zone);
}

rgb_color ColorAt(const uint8_t* at)
{
    return ToRGBColor(at[0], at[1], at[2]);
}

// 04 FF FF FF FF with the zone's byte set.
std::array<uint8_t, ZONE_BLOCK_BYTES> ZoneBlock(uint8_t zone, uint8_t value)
{
    std::array<uint8_t, ZONE_BLOCK_BYTES> block = {0x04, UNCHANGED, UNCHANGED, UNCHANGED, UNCHANGED};
    block[1 + zone]                             = value;
    return block;
}
}

EVGAGPUv3Controller::EVGAGPUv3Controller(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

template <size_t N>
bool EVGAGPUv3Controller::ReadBlock(uint8_t reg, std::array<uint8_t, N>& block)
{
    return bus->read_i2c_block_data(address, reg, static_cast<uint8_t>(N), block.data()) == static_cast<int>(N);
}

template <size_t N>
void EVGAGPUv3Controller::WriteBlock(uint8_t reg, const std::array<uint8_t, N>& block)
{
    bus->write_i2c_block_data(address, reg, static_cast<uint8_t>(N), block.data());
}

bool EVGAGPUv3Controller::ReadZoneByte(uint8_t reg, uint8_t zone, uint8_t& value)
{
    std::array<uint8_t, ZONE_BLOCK_BYTES> block = {};
    if(!ReadBlock(reg, block))
    {
        return false;
    }
    value = block[1 + zone];
    return true;
}

std::string EVGAGPUv3Controller::ReadFirmwareVersion()
{
    LOG_TRACE("[%s] Getting FW from HW", name.c_str());
    std::array<uint8_t, FIRMWARE_BYTES> reply = {};
    if(!ReadBlock(REG_FIRMWARE, reply))
    {
        return "";
    }
    char text[16];
    std::snprintf(text, sizeof(text), "1.%02d.%02d", reply[4], reply[5]);
    LOG_TRACE("[%s] Firmware %s", name.c_str(), text);
    firmware_version = text;
    return firmware_version;
}

std::string EVGAGPUv3Controller::GetFirmwareVersion() const
{
    return firmware_version;
}

void EVGAGPUv3Controller::ReadZoneInfo()
{
    LOG_DEBUG("[%s] Getting Zone and LED count from HW", name.c_str());
    std::array<uint8_t, LAYOUT_BYTES> layout = {};
    int result = bus->read_i2c_block_data(address, REG_ZONE_LAYOUT, LAYOUT_BYTES, layout.data());
    if(result == static_cast<int>(LAYOUT_BYTES))
    {
        for(size_t i = 0; i < ZONE_COUNT; i++)
        {
            zone_modes[i]     = layout[1 + i];
            zone_led_count[i] = layout[5 + i];
            LOG_DEBUG("[%s] Zone %1d LED count: %02d, mode: %02d", name.c_str(), static_cast<int>(i + 1),
                      zone_led_count[i], zone_modes[i]);
        }
        zone_sync = layout[9] != 0;
        LOG_DEBUG("[%s] Zone Sync is %1d", name.c_str(), zone_sync ? 1 : 0);
    }
    else
    {
        LOG_DEBUG("[%s] Invalid block read result: %02d", name.c_str(), LowByte(result));
        zone_modes.fill(0);
        zone_led_count.fill(0);
    }
    SendSWIntPacket();
}

uint8_t EVGAGPUv3Controller::GetZoneMode(uint8_t zone) const
{
    return zone < ZONE_COUNT ? zone_modes[zone] : static_cast<uint8_t>(MODE_OFF);
}

EVGAGPUv3ZoneConfig EVGAGPUv3Controller::ReadZoneConfig(uint8_t zone, uint8_t mode)
{
    EVGAGPUv3ZoneConfig config;
    LOG_DEBUG("[%s] Retriving Zone %1d config for mode %1d from HW", name.c_str(), zone, mode);
    bool ok = true;
    if(zone < ZONE_COUNT && mode >= MODE_STATIC && mode <= MODE_LAST)
    {
        const uint8_t reg = ConfigRegister(mode, zone);
        switch(mode)
        {
        case MODE_STATIC:
        {
            std::array<uint8_t, STATIC_BYTES> b = {};
            ok = ReadBlock(reg, b);
            if(ok)
            {
                config.brightness = b[1];
                config.colors[0]  = ColorAt(&b[2]);
                config.speed      = 0;
                config.num_colors = 1;
            }
            break;
        }
        case MODE_BREATHING:
        {
            std::array<uint8_t, BREATHING_BYTES> b = {};
            ok = ReadBlock(reg, b);
            if(ok)
            {
                config.brightness = b[1];
                config.colors[0]  = ColorAt(&b[2]);
                config.colors[1]  = ColorAt(&b[5]);
                config.num_colors = config.colors[1] != 0 ? 2 : 1;
                config.speed      = ReadLE16(&b[8]);
            }
            break;
        }
        case MODE_WAVE:
        {
            std::array<uint8_t, WAVE_BYTES> b = {};
            ok = ReadBlock(reg, b);
            if(ok)
            {
                config.brightness = b[1];
                config.colors[0]  = ColorAt(&b[2]);
                config.speed      = ReadLE16(&b[5]);
                config.num_colors = 1;
            }
            break;
        }
        case MODE_COLOR_CYCLE:
        case MODE_COLOR_STACK:
        {
            const bool stack = mode == MODE_COLOR_STACK;
            uint8_t    count = 0;
            ok               = ReadZoneByte(stack ? REG_STACK_COUNTS : REG_CYCLE_COUNTS, zone, count);
            // The card's count byte can say anything: the record has seven slots.
            config.num_colors = std::min<uint8_t>(count, EVGAGPUv3ZoneConfig::MAX_COLORS);
            if(stack)
            {
                ok = ReadZoneByte(REG_STACK_DIRECTION, zone, config.direction) && ok;
            }
            std::array<uint8_t, COLOR_LIST_BYTES> b = {};
            if(ReadBlock(reg, b))
            {
                config.brightness = b[1];
                for(size_t i = 0; i < config.num_colors; i++)
                {
                    config.colors[i] = ColorAt(&b[2 + COLOR_SLOT_BYTES * i]);
                }
                config.speed = ReadLE16(&b[LIST_SPEED_OFFSET]);
            }
            else
            {
                ok = false;
            }
            break;
        }
        default:   // spectrum cycle, rainbow wave, star
        {
            std::array<uint8_t, SPEED_ONLY_BYTES> b = {};
            ok = ReadBlock(reg, b);
            if(ok)
            {
                config.brightness = b[1];
                config.speed      = ReadLE16(&b[2]);
                config.num_colors = 0;
            }
            break;
        }
        }
    }

    if(!ok)
    {
        config.num_colors = 0;
        config.direction  = 0;
        config.colors.fill(0);
        LOG_DEBUG("[%s] Failed while loading Zone %1d configuration from HW", name.c_str(), zone);
        return config;
    }
    LOG_TRACE("[%s] Zone %1d Brightness: 0x%02X, Colors: %1d, Speed: 0x%04X, Direction %1d.", name.c_str(), zone,
              config.brightness, config.num_colors, config.speed, config.direction);
    for(size_t i = 0; i < config.num_colors; i++)
    {
        LOG_TRACE("[%s] Color Index [%2d]: 0x%06X", name.c_str(), static_cast<int>(i), config.colors[i]);
    }
    LOG_DEBUG("[%s] Done loading Zone %1d configuration from HW", name.c_str(), zone);
    return config;
}

void EVGAGPUv3Controller::SetZoneConfig(uint8_t zone, uint8_t mode, EVGAGPUv3ZoneConfig& config)
{
    if(mode > MODE_LAST)
    {
        LOG_TRACE("[%s] Mode %02d not found", name.c_str(), mode);
        return;
    }
    if(mode == MODE_OFF || zone >= ZONE_COUNT)
    {
        return;
    }
    const uint8_t reg = ConfigRegister(mode, zone);
    switch(mode)
    {
    case MODE_STATIC:
    {
        std::array<uint8_t, STATIC_BYTES> b = {0x04, config.brightness};
        PutRGB(&b[2], config.colors[0]);
        WriteBlock(reg, b);
        break;
    }
    case MODE_BREATHING:
    {
        if(config.num_colors == 1)
        {
            config.colors[1] = 0;
        }
        std::array<uint8_t, BREATHING_BYTES> b = {0x09, config.brightness};
        PutRGB(&b[2], config.colors[0]);
        PutRGB(&b[5], config.colors[1]);
        WriteLE16(&b[8], config.speed);
        WriteBlock(reg, b);
        break;
    }
    case MODE_WAVE:
    {
        std::array<uint8_t, WAVE_BYTES> b = {0x06, config.brightness};
        PutRGB(&b[2], config.colors[0]);
        WriteLE16(&b[5], config.speed);
        WriteBlock(reg, b);
        break;
    }
    case MODE_COLOR_CYCLE:
    case MODE_COLOR_STACK:
    {
        const uint8_t count = std::min<uint8_t>(config.num_colors, EVGAGPUv3ZoneConfig::MAX_COLORS);
        std::array<uint8_t, COLOR_LIST_BYTES> b;
        b.fill(UNCHANGED);
        b[0] = 0x1E;
        for(size_t i = 0; i < count; i++)
        {
            uint8_t* slot = &b[1 + COLOR_SLOT_BYTES * i];
            slot[0]       = config.brightness;
            PutRGB(&slot[1], config.colors[i]);
        }
        WriteLE16(&b[LIST_SPEED_OFFSET], config.speed);
        WriteBlock(reg, b);
        if(mode == MODE_COLOR_CYCLE)
        {
            WriteBlock(REG_CYCLE_COUNTS, ZoneBlock(zone, count));
        }
        else
        {
            WriteBlock(REG_STACK_COUNTS, ZoneBlock(zone, count));
            WriteBlock(REG_STACK_DIRECTION, ZoneBlock(zone, config.direction));
        }
        break;
    }
    default:   // spectrum cycle, rainbow wave, star
    {
        std::array<uint8_t, SPEED_ONLY_BYTES> b = {0x03, config.brightness};
        WriteLE16(&b[2], config.speed);
        WriteBlock(reg, b);
        break;
    }
    }
}

void EVGAGPUv3Controller::SetAllModes(uint8_t mode0, uint8_t mode1, uint8_t mode2, uint8_t mode3, uint8_t sync)
{
    SendSWIntPacket();
    zone_modes = {mode0, mode1, mode2, mode3};
    // Modes change, LED counts stay.
    const std::array<uint8_t, LAYOUT_BYTES> block = {0x09,      mode0,     mode1,     mode2,     mode3,
                                                     UNCHANGED, UNCHANGED, UNCHANGED, UNCHANGED, sync};
    WriteBlock(REG_ZONE_LAYOUT, block);
}

void EVGAGPUv3Controller::ResizeARGBHeader(uint8_t leds)
{
    const uint8_t n = std::clamp(leds, HEADER_MIN_LEDS, HEADER_MAX_LEDS);
    LOG_DEBUG("[%s] Resizing ARGB header with %02d size", name.c_str(), n);
    std::array<uint8_t, LAYOUT_BYTES> block;
    block.fill(UNCHANGED);
    block[0] = 0x09;
    block[8] = n;   // zone 3's LED count
    WriteBlock(REG_ZONE_LAYOUT, block);
}

void EVGAGPUv3Controller::SaveConfig()
{
    LOG_DEBUG("[%s] Sending save packet", name.c_str());
    WriteBlock(REG_SAVE, SAVE_PACKET);
}

void EVGAGPUv3Controller::SendSWIntPacket()
{
    WriteBlock(REG_SW_INT, SW_INT_PACKET);
    LOG_TRACE("[%s] Sending SW int packet", name.c_str());
}
