/*
 * Talks to the keyboard through fixed-size frames, each answered before the next goes out.
 * ReadMemory and WriteMemory cut a transfer of any length into frames for SendCommand, which alone
 * writes and reads reports and holds the lock meanwhile. On top of them sit the zone records of
 * the active profile, the stored custom colour slots and the direct colours. The constructor must
 * first learn the key count and pick the LED map, since BlockOffset places each colour through
 * both.
 */
#include "EVisionV2KeyboardController.h"

#include "EVisionFrame.h"
#include "EVisionTables.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
// Each command pair works on its own address space, so address 0 means the profile number for
// READ_CONFIG but the first key's colour for WRITE_DIRECT. Configuration and custom writes go
// between BEGIN_CONFIGURE and END_CONFIGURE; direct writes do not.
enum Command : uint8_t
{
    BEGIN_CONFIGURE = 0x01,
    END_CONFIGURE   = 0x02,
    READ_INFO       = 0x03,
    READ_CONFIG     = 0x05,
    WRITE_CONFIG    = 0x06,
    READ_CUSTOM     = 0x0A,
    WRITE_CUSTOM    = 0x0B,
    WRITE_DIRECT    = 0x12,
    END_DIRECT      = 0x13,
};

constexpr std::size_t SERIAL_MAX_CHARS   = 128;
constexpr std::size_t INFO_SIZE          = 7;
constexpr std::size_t INFO_KEY_COUNT     = 5;
constexpr uint8_t     PROFILE_COUNT      = 3;
// Profile p starts at p * 64, so profile 2 starts at 128. Byte 0 of profile 0's range holds the
// active profile number, which is why the first zone record starts at 1.
constexpr uint16_t    PROFILE_SIZE       = 64;
constexpr uint16_t    CUSTOM_SLOT_SIZE   = 512;
// The keep-alive rewrites one byte of the direct block (position 6: no key of the EVision map).
constexpr uint16_t    KEEPALIVE_ADDRESS  = 0x0012;
// The adapter builds its custom mode values from the same number, so the two must change together.
constexpr uint8_t     CUSTOM_EFFECT      = 0x14;
// Written for "random"; on reading, any value but 0 counts as random.
constexpr uint8_t     RANDOM_WRITTEN     = 0xFF;

// Where each zone kind keeps its record inside a profile.
struct ZoneRecord
{
    uint16_t offset;
    uint8_t  length;
    int      extra_at;    // record byte holding `extra`, -1 for none
};
// The keys record covers bytes 1 to 18, the logo's 27 to 36 and the edge's 37 to 43. The custom
// slot number lies outside them all at 26, so it needs a read or write of its own.
constexpr uint16_t KEYS_SLOT_OFFSET = 26;

// Returns false for an unknown zone kind and leaves `out` as it was.
bool RecordOf(int zone_kind, ZoneRecord& out)
{
    switch(zone_kind)
    {
    case EVISION_V2_ZONE_KEYBOARD:
        out = {1, 18, 17};
        return true;
    case EVISION_V2_ZONE_LOGO:
    case ENDORFY_ZONE_SECOND:
        out = {27, 10, 9};
        return true;
    case EVISION_V2_ZONE_EDGE:
        out = {37, 7, -1};    // no blue byte
        return true;
    default:
        return false;
    }
}
}

EVisionV2KeyboardController::EVisionV2KeyboardController(hid_device* dev_handle, const char* path, int model_kind,
                                                         std::string name)
    : model_kind(model_kind), name(std::move(name)), location(path ? path : ""), dev(dev_handle)
{
    uint8_t info[INFO_SIZE] = {};
    if(ReadMemory(READ_INFO, 0, INFO_SIZE, info) != 0 || (info[0] != 0xAA && info[1] != 0x55))
    {
        return;
    }
    key_count = info[INFO_KEY_COUNT];
    // Set only after the information block was accepted. Until then the map is empty and
    // BlockOffset finds no place for any LED.
    led_map   = model_kind == ENDORFY_OMNIS ? std::span<const uint8_t>(ENDORFY_OMNIS_LED_MAP)
                                            : std::span<const uint8_t>(EVISION_V2_LED_MAP);
}

std::string EVisionV2KeyboardController::GetSerialString()
{
    // Keeps the string request from falling between another thread's write and its reply.
    std::lock_guard<std::mutex> guard(exchange_mutex);
    return HidReadString(dev.Get(), hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

int EVisionV2KeyboardController::SendCommand(uint8_t command, uint16_t address, const uint8_t* data, uint8_t length,
                                             uint8_t* reply)
{
    // A status is one byte, so failures reported by the keyboard come back as -1 to -255 and
    // cannot be confused with ERROR_NO_REPLY at -256.
    if(length > EVISION_MAX_DATA)
    {
        return ERROR_NO_REPLY;
    }
    // A read passes no data but still states a length: the number of bytes it wants back.
    const EVisionFrame request = BuildEVisionFrame(command, address, length,
                                                   data ? std::span<const uint8_t>(data, length)
                                                        : std::span<const uint8_t>(),
                                                   EVisionChecksum::Unsigned);
    EVisionFrame answer{};
    int          got = 0;
    {
        std::lock_guard<std::mutex> guard(exchange_mutex);
        if(!dev || !HidSendReport(dev.Get(), HidReportKind::Output, request.data(), request.size(), request.size()))
        {
            return ERROR_NO_REPLY;
        }
        // Input reports of another kind may come first; skip a few of them.
        for(int reads = 0; reads < MAX_READS; reads++)
        {
            // Cleared before each read so that bytes of a skipped report cannot pass for part of a
            // shorter one.
            answer.fill(0);
            got = hid_read_timeout(dev.Get(), answer.data(), answer.size(), READ_TIMEOUT_MS);
            // A timeout or read error ends the loop as well, and the check below then rejects the
            // answer. With eight foreign reports the lock can be held for close to 8 * 100 ms.
            if(got <= 0 || answer[0] == EVISION_REPORT_ID)
            {
                break;
            }
        }
    }
    // The length in byte 4 is not compared, because the keyboard may return less than was asked
    // for.
    if(got != static_cast<int>(EVISION_FRAME_SIZE) || answer[0] != EVISION_REPORT_ID || answer[1] != request[1]
       || answer[2] != request[2] || answer[3] != command || answer[5] != request[5] || answer[6] != request[6])
    {
        return ERROR_NO_REPLY;
    }
    if(answer[7] != 0)
    {
        return -static_cast<int>(answer[7]);
    }
    const uint8_t returned = answer[4];
    // Bounds the copy below: callers provide room for EVISION_MAX_DATA bytes and no more.
    if(returned > EVISION_MAX_DATA)
    {
        return ERROR_NO_REPLY;
    }
    if(reply)
    {
        std::memcpy(reply, answer.data() + EVISION_DATA_OFFSET, returned);
    }
    return returned;
}

// With 56 data bytes to a frame, a count of 378 takes six full frames and one of 42, if each is
// answered in full.
int EVisionV2KeyboardController::ReadMemory(uint8_t command, uint16_t address, std::size_t count, uint8_t* out)
{
    while(count > 0)
    {
        const uint8_t chunk = static_cast<uint8_t>(std::min(count, EVISION_MAX_DATA));
        // SendCommand may copy up to a full frame, while `out` may have room for a single byte, so
        // the data lands here first and is copied on after the length check.
        uint8_t       data[EVISION_MAX_DATA];
        const int     got = SendCommand(command, address, nullptr, chunk, data);
        if(got < 0)
        {
            return got;
        }
        if(got == 0)
        {
            return 0;    // the keyboard has no more; the rest stays as it was
        }
        if(static_cast<std::size_t>(got) > count)
        {
            return ERROR_NO_REPLY;
        }
        std::memcpy(out, data, static_cast<std::size_t>(got));
        out += got;
        // Advances by what arrived, not by what was asked for, so a short answer is continued
        // where it ended.
        address = static_cast<uint16_t>(address + got);
        count -= static_cast<std::size_t>(got);
    }
    return 0;
}

// A count of 0 sends nothing and returns 0. An error stops the transfer, and the frames before it
// stay written.
int EVisionV2KeyboardController::WriteMemory(uint8_t command, uint16_t address, const uint8_t* data,
                                             std::size_t count)
{
    while(count > 0)
    {
        const uint8_t chunk = static_cast<uint8_t>(std::min(count, EVISION_MAX_DATA));
        const int     got   = SendCommand(command, address, data, chunk, nullptr);
        if(got <= 0)
        {
            return got;
        }
        data += chunk;
        address = static_cast<uint16_t>(address + chunk);
        count -= chunk;
    }
    return 0;
}

int EVisionV2KeyboardController::ReadProfile(uint8_t& profile)
{
    const int result = ReadMemory(READ_CONFIG, 0, 1, &profile);
    // An out-of-range number is read as profile 0 without changing the keyboard; SetZoneConfig is
    // the one that writes the 0 back.
    if(result == 0 && profile >= PROFILE_COUNT)
    {
        profile = 0;
    }
    return result;
}

// An unknown zone kind returns 0 with `config` untouched, so success alone does not prove that a
// record was read.
int EVisionV2KeyboardController::GetZoneConfig(int zone_kind, EVisionV2ZoneConfig& config)
{
    ZoneRecord where{};
    if(!RecordOf(zone_kind, where))
    {
        return 0;
    }
    uint8_t profile = 0;
    if(const int result = ReadProfile(profile); result != 0)
    {
        return result;
    }
    const uint16_t base       = static_cast<uint16_t>(profile * PROFILE_SIZE);
    // Sized for the longest record, the keys' 18 bytes. The zeros stand in for whatever a shorter
    // record lacks.
    uint8_t        record[18] = {};
    if(const int result = ReadMemory(READ_CONFIG, base + where.offset, where.length, record); result != 0)
    {
        return result;
    }
    config.effect       = record[0];
    config.brightness   = record[1];
    config.speed        = record[2];
    config.direction    = record[3];
    config.random_color = record[4] != 0;
    config.color        = ToRGBColor(record[5], record[6], record[7]);    // the edge's blue stays 0
    config.extra        = where.extra_at >= 0 ? record[where.extra_at] : 0;
    // For the custom effect `extra` means the slot, so the value just taken from the record is
    // replaced by the byte at 26.
    if(zone_kind == EVISION_V2_ZONE_KEYBOARD && config.effect == CUSTOM_EFFECT)
    {
        return ReadMemory(READ_CONFIG, base + KEYS_SLOT_OFFSET, 1, &config.extra);
    }
    return 0;
}

void EVisionV2KeyboardController::SetZoneConfig(int zone_kind, const EVisionV2ZoneConfig& config)
{
    ZoneRecord where{};
    if(!RecordOf(zone_kind, where))
    {
        return;
    }
    uint8_t record[18] = {config.effect,
                          config.brightness,
                          config.speed,
                          config.direction,
                          config.random_color ? RANDOM_WRITTEN : uint8_t(0),
                          static_cast<uint8_t>(RGBGetRValue(config.color)),
                          static_cast<uint8_t>(RGBGetGValue(config.color)),
                          static_cast<uint8_t>(RGBGetBValue(config.color))};
    const bool custom = zone_kind == EVISION_V2_ZONE_KEYBOARD && config.effect == CUSTOM_EFFECT;
    // A custom slot number must not land in the colour index byte; it is written separately below.
    if(where.extra_at >= 0 && !custom)
    {
        record[where.extra_at] = config.extra;
    }

    SendCommand(BEGIN_CONFIGURE, 0, nullptr, 0, nullptr);
    uint8_t profile = 0;
    // Reads the raw number instead of calling ReadProfile, which would hide that the stored value
    // is out of range and has to be replaced.
    if(ReadMemory(READ_CONFIG, 0, 1, &profile) != 0)
    {
        return;
    }
    if(profile >= PROFILE_COUNT)
    {
        const uint8_t first = 0;
        WriteMemory(WRITE_CONFIG, 0, &first, 1);
        profile = 0;
    }
    const uint16_t base = static_cast<uint16_t>(profile * PROFILE_SIZE);
    // For the logo in profile 2 this is address 128 + 27 = 155.
    WriteMemory(WRITE_CONFIG, base + where.offset, record, where.length);
    if(custom)
    {
        WriteMemory(WRITE_CONFIG, base + KEYS_SLOT_OFFSET, &config.extra, 1);
    }
    SendCommand(END_CONFIGURE, 0, nullptr, 0, nullptr);
}

// Three bytes per key position: an LED mapped to position 10 starts at byte 30.
std::optional<std::size_t> EVisionV2KeyboardController::BlockOffset(std::size_t led) const
{
    if(led >= led_map.size() || led_map[led] >= key_count)
    {
        return std::nullopt;
    }
    return static_cast<std::size_t>(led_map[led]) * 3;
}

// Positions without an LED, or whose LED has no entry in `colors`, stay black.
std::vector<uint8_t> EVisionV2KeyboardController::ColorBlock(const std::vector<rgb_color>& colors) const
{
    std::vector<uint8_t> block(static_cast<std::size_t>(key_count) * 3, 0);
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        if(const std::optional<std::size_t> at = BlockOffset(i))
        {
            block[*at]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
            block[*at + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
            block[*at + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        }
    }
    return block;
}

void EVisionV2KeyboardController::SetDirectColors(const std::vector<rgb_color>& colors)
{
    const std::vector<uint8_t> block = ColorBlock(colors);
    WriteMemory(WRITE_DIRECT, 0, block.data(), block.size());
}

// Sends just this LED's three bytes and leaves the other keys' colours alone.
void EVisionV2KeyboardController::SetDirectColor(std::size_t led, rgb_color color)
{
    const std::optional<std::size_t> at = BlockOffset(led);
    if(!at)
    {
        return;
    }
    const uint8_t bytes[3] = {static_cast<uint8_t>(RGBGetRValue(color)), static_cast<uint8_t>(RGBGetGValue(color)),
                              static_cast<uint8_t>(RGBGetBValue(color))};
    WriteMemory(WRITE_DIRECT, static_cast<uint16_t>(*at), bytes, sizeof(bytes));
}

int EVisionV2KeyboardController::GetCustomColors(uint8_t slot, std::vector<rgb_color>& colors)
{
    if(slot >= CUSTOM_SLOTS)
    {
        return ERROR_NO_REPLY;
    }
    // Starts black, so keys beyond a short answer read as black. `colors` itself changes only
    // after the whole read succeeded, and its size, set by the caller, is kept.
    std::vector<uint8_t> block(static_cast<std::size_t>(key_count) * 3, 0);
    if(const int result = ReadMemory(READ_CUSTOM, static_cast<uint16_t>(slot * CUSTOM_SLOT_SIZE), block.size(),
                                     block.data());
       result != 0)
    {
        return result;
    }
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        if(const std::optional<std::size_t> at = BlockOffset(i))
        {
            colors[i] = ToRGBColor(block[*at], block[*at + 1], block[*at + 2]);
        }
    }
    return 0;
}

void EVisionV2KeyboardController::SetCustomColors(uint8_t slot, const std::vector<rgb_color>& colors)
{
    if(slot >= CUSTOM_SLOTS)
    {
        return;
    }
    const std::vector<uint8_t> block = ColorBlock(colors);
    SendCommand(BEGIN_CONFIGURE, 0, nullptr, 0, nullptr);
    // Slot 2 starts at 2 * 512 = 1024.
    WriteMemory(WRITE_CUSTOM, static_cast<uint16_t>(slot * CUSTOM_SLOT_SIZE), block.data(), block.size());
    SendCommand(END_CONFIGURE, 0, nullptr, 0, nullptr);
}

void EVisionV2KeyboardController::SendKeepAlive()
{
    // The result is dropped: the caller's timer sends another one later.
    SendCommand(WRITE_DIRECT, KEEPALIVE_ADDRESS, nullptr, 1, nullptr);
}

void EVisionV2KeyboardController::EndDirectMode()
{
    SendCommand(END_DIRECT, 0, nullptr, 0, nullptr);
}
