#include "MSIZoneRecord.h"

#include "MSIHidLink.h"

#include <cstring>

namespace MSIZoneRecord
{
namespace
{
constexpr std::size_t FIRMWARE_REPORT_SIZE     = 64;
constexpr uint8_t     FIRMWARE_REPORT_ID       = 0x01;
constexpr uint8_t     FIRMWARE_CMD_APROM       = 0xB0;
constexpr uint8_t     FIRMWARE_CMD_LDROM       = 0xB6;
constexpr uint8_t     FIRMWARE_FILL            = 0xCC;
constexpr std::size_t FIRMWARE_VERSION_BYTE    = 2;
// The board answers at once; this only bounds a board that never does.
constexpr int         FIRMWARE_READ_TIMEOUT_MS = 1000;

std::optional<uint8_t> AskVersion(MSIHidLink& link, uint8_t command)
{
    uint8_t request[FIRMWARE_REPORT_SIZE];
    std::memset(request, FIRMWARE_FILL, sizeof(request));
    request[0] = FIRMWARE_REPORT_ID;
    request[1] = command;
    link.Write(request, sizeof(request), sizeof(request));
    return ParseFirmwareReply(link.Read(FIRMWARE_REPORT_SIZE, FIRMWARE_READ_TIMEOUT_MS));
}
}

std::optional<std::size_t> FindRecord(const std::vector<RecordOffset>& layout, int code, std::size_t report_size)
{
    for(const RecordOffset& r : layout)
    {
        if(r.code == code && r.offset + RECORD_SIZE <= report_size)
        {
            return r.offset;
        }
    }
    return std::nullopt;
}

uint8_t SpeedBrightness(uint8_t speed, uint8_t brightness)
{
    return static_cast<uint8_t>(((brightness & BRIGHTNESS_MASK) << BRIGHTNESS_SHIFT) | (speed & SPEED_MASK));
}

void WriteMode(uint8_t* record, uint8_t mode, uint8_t speed_brightness, bool random)
{
    record[BYTE_MODE]             = mode;
    record[BYTE_SPEED_BRIGHTNESS] = speed_brightness;
    record[BYTE_CLEARED]          = 0;
    if(random)
    {
        record[BYTE_FLAGS] &= static_cast<uint8_t>(~OWN_COLORS_BIT);
    }
    else
    {
        record[BYTE_FLAGS] |= OWN_COLORS_BIT;
    }
}

void WriteColors(uint8_t* record, Color color1, Color color2)
{
    record[BYTE_COLOR1]     = color1.red;
    record[BYTE_COLOR1 + 1] = color1.green;
    record[BYTE_COLOR1 + 2] = color1.blue;
    record[BYTE_COLOR2]     = color2.red;
    record[BYTE_COLOR2 + 1] = color2.green;
    record[BYTE_COLOR2 + 2] = color2.blue;
}

ZoneState ReadState(const uint8_t* record)
{
    ZoneState state;
    state.mode         = record[BYTE_MODE];
    state.speed        = record[BYTE_SPEED_BRIGHTNESS] & SPEED_MASK;
    state.brightness   = (record[BYTE_SPEED_BRIGHTNESS] >> BRIGHTNESS_SHIFT) & BRIGHTNESS_MASK;
    state.random       = (record[BYTE_FLAGS] & OWN_COLORS_BIT) == 0;
    state.color1.red   = record[BYTE_COLOR1];
    state.color1.green = record[BYTE_COLOR1 + 1];
    state.color1.blue  = record[BYTE_COLOR1 + 2];
    return state;
}

std::optional<std::vector<uint8_t>> ParseStateReply(const std::optional<std::vector<uint8_t>>& reply,
                                                    std::size_t report_size)
{
    if(!reply || reply->size() < report_size)
    {
        return std::nullopt;
    }
    return std::vector<uint8_t>(reply->begin(), reply->begin() + static_cast<std::ptrdiff_t>(report_size));
}

std::optional<uint8_t> ParseFirmwareReply(const std::optional<std::vector<uint8_t>>& reply)
{
    if(!reply || reply->size() <= FIRMWARE_VERSION_BYTE)
    {
        return std::nullopt;
    }
    return (*reply)[FIRMWARE_VERSION_BYTE];
}

std::string VersionText(uint8_t raw)
{
    return std::to_string(raw >> 4) + "." + std::to_string(raw & 0x0F);
}

FirmwareVersions ReadFirmwareVersions(MSIHidLink& link)
{
    FirmwareVersions versions;
    versions.aprom_raw = AskVersion(link, FIRMWARE_CMD_APROM).value_or(0);
    versions.aprom     = VersionText(versions.aprom_raw);
    versions.ldrom     = VersionText(AskVersion(link, FIRMWARE_CMD_LDROM).value_or(0));
    return versions;
}
}
