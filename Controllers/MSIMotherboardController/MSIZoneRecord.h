#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MSIHidLink;

// The 10-byte zone record and the zone codes shared by the 112-, 162- and
// 185-byte zone-state reports, and the firmware-version exchange of those boards.
namespace MSIZoneRecord
{
enum ZoneCode : int
{
    ZONE_JRGB1          = 1,
    ZONE_JRGB2          = 2,
    ZONE_PIPE1          = 3,
    ZONE_PIPE2          = 4,
    ZONE_JRAINBOW1      = 8,
    ZONE_JRAINBOW2      = 9,
    ZONE_JRAINBOW3      = 10,
    ZONE_JCORSAIR       = 11,
    ZONE_EXTRA          = 12,    // a further record of the 185-byte layout, meaning unknown
    ZONE_ONBOARD        = 13,    // the whole onboard group; onboard LED i is 13 + i
    ZONE_ONBOARD_SINGLE = 14,
    NO_ZONE_CODE        = -1,    // a record whose meaning is unknown
};

constexpr uint8_t     STATE_REPORT_ID = 0x52;
constexpr std::size_t RECORD_SIZE     = 10;

enum RecordByte : std::size_t
{
    BYTE_MODE             = 0,
    BYTE_COLOR1           = 1,    // red, green, blue
    BYTE_SPEED_BRIGHTNESS = 4,    // bits 0-1 speed, 2-6 brightness, 7 "effect mode"
    BYTE_COLOR2           = 5,
    BYTE_FLAGS            = 8,    // bit 7 own colours (clear = random), bit 0 "effect mode"
    BYTE_CLEARED          = 9,    // cleared whenever the mode is written
};

constexpr uint8_t SPEED_MASK       = 0x03;
constexpr uint8_t BRIGHTNESS_MASK  = 0x1F;
constexpr int     BRIGHTNESS_SHIFT = 2;
constexpr uint8_t EFFECT_BIT       = 0x80;    // in the speed/brightness byte
constexpr uint8_t OWN_COLORS_BIT   = 0x80;    // in the flags byte
constexpr uint8_t EFFECT_FLAG_BIT  = 0x01;    // in the flags byte
// Brightness 10 at speed 0: the value direct reports carry.
constexpr uint8_t DIRECT_SPEED_BRIGHTNESS = 0x28;

struct Color
{
    uint8_t red   = 0;
    uint8_t green = 0;
    uint8_t blue  = 0;
};

struct ZoneState
{
    uint8_t mode       = 0;
    uint8_t speed      = 0;
    uint8_t brightness = 0;
    bool    random     = false;
    Color   color1;
};

// One zone code and the offset of its record in a report.
struct RecordOffset
{
    int         code;
    std::size_t offset;
};

// The record of `code` in `layout`, when there is one and it fits in the report.
std::optional<std::size_t> FindRecord(const std::vector<RecordOffset>& layout, int code, std::size_t report_size);

uint8_t   SpeedBrightness(uint8_t speed, uint8_t brightness);
// Mode byte, speed/brightness byte, own-colour bit and the cleared byte.
void      WriteMode(uint8_t* record, uint8_t mode, uint8_t speed_brightness, bool random);
void      WriteColors(uint8_t* record, Color color1, Color color2);
ZoneState ReadState(const uint8_t* record);

// A zone-state reply is used only when the board gave the whole report.
std::optional<std::vector<uint8_t>> ParseStateReply(const std::optional<std::vector<uint8_t>>& reply,
                                                    std::size_t report_size);

struct FirmwareVersions
{
    std::string aprom;
    std::string ldrom;
    uint8_t     aprom_raw = 0;    // 0 when the board did not answer
};

// The version byte of a firmware reply (byte 2), when the reply holds it.
std::optional<uint8_t> ParseFirmwareReply(const std::optional<std::vector<uint8_t>>& reply);
// High and low nibble in decimal, joined by a dot: 0x12 gives "1.2".
std::string            VersionText(uint8_t raw);
// Asks for the APROM and then the LDROM version; an unanswered request gives 0.0.
FirmwareVersions       ReadFirmwareVersions(MSIHidLink& link);
}
