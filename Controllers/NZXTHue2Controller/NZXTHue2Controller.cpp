/*
 * Talks to the hub in 64-byte HID reports. Construction sends a handshake to learn the firmware
 * version, then asks for the accessory list and turns its ids into the LED counts from which the
 * device adapter lays out its zones. Per-LED colours go out as one or two LED reports followed by
 * an apply report, while a hardware effect takes a single report whose layout depends on the elite
 * flag. Channels count from zero and become a bit mask in the outgoing reports.
 */
#include "NZXTHue2Controller.h"

#include "LogManager.h"
#include "NZXTChannelAdapter.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
constexpr std::size_t REPORT_SIZE = 64;
using Report = std::array<uint8_t, REPORT_SIZE>;

enum : uint8_t
{
    HANDSHAKE_REQUEST  = 0x10,
    HANDSHAKE_REPLY    = 0x11,
    ACCESSORY_REQUEST  = 0x20,
    ACCESSORY_REPLY    = 0x21,
    LED_REPORT         = 0x22,
    EFFECT_REPORT      = 0x28,
    ELITE_EFFECT       = 0x2A,
};

enum : uint8_t
{
    LED_FIRST_PART  = 0x10,
    LED_SECOND_PART = 0x11,
    LED_APPLY       = 0xA0,
};

constexpr std::size_t FIRMWARE_BYTE      = 17;
constexpr std::size_t ACCESSORY_BYTE     = 15;
constexpr std::size_t LED_DATA_BYTE      = 4;
constexpr uint32_t    LEDS_PER_REPORT    = 20;
// Both colour areas fit their caps exactly: 18 colours from byte 10 run to the end of the report
// (10 + 54 = 64), and 16 colours from byte 7 stop at byte 54, just before the direction byte at
// 55.
constexpr std::size_t EFFECT_COLOR_BYTE  = 10;
constexpr std::size_t ELITE_COLOR_BYTE   = 7;

// The handshake reply may come behind status reports the hub sends on its
// own; a hub that stays silent or never answers must not stall detection.
constexpr int         HANDSHAKE_MAX_READS  = 20;
constexpr int         HANDSHAKE_TIMEOUT_MS = 1000;
constexpr int         ACCESSORY_MAX_READS  = 10;
constexpr int         ACCESSORY_TIMEOUT_MS = 1000;

// A speed beyond the table counts as the middle one.
constexpr uint8_t     ELITE_SPEEDS       = 5;
constexpr uint8_t     ELITE_DEFAULT_SPEED = 2;

// What an ELITE effect report needs per mode: one 16-bit value for each speed step, falling or
// constant as the step rises, and the byte placed at offset 57.
struct EliteTiming
{
    uint16_t values[ELITE_SPEEDS];
    uint8_t  byte57;
};

// Modes 6 and 9 share their five values but differ in byte57, so they cannot share a case. A mode
// not listed gets 50 at each step, so its speed setting changes nothing.
EliteTiming EliteTimingOf(uint8_t mode)
{
    switch(mode)
    {
    case 1:                     return {{80, 60, 40, 20, 10}, 0x08};
    case 2: case 11: case 12: case 13: return {{350, 300, 250, 150, 80}, 0x00};
    case 5:                     return {{1600, 1300, 1000, 800, 600}, 0x00};
    case 6:                     return {{25, 20, 15, 7, 4}, 0x08};
    case 9:                     return {{25, 20, 15, 7, 4}, 0x00};
    case 7:                     return {{40, 30, 20, 10, 4}, 0x08};
    default:                    return {{50, 50, 50, 50, 50}, 0x00};
    }
}

// Channel 0 gives 0x01 and channel 2 gives 0x04. Callers check the channel against MAX_CHANNELS
// first, which keeps the shifted bit inside the byte.
uint8_t ChannelMask(uint8_t channel)
{
    return static_cast<uint8_t>(1u << channel);
}
}

// The ids with a count here are the same ones that have a segment name in the device adapter's
// table, so a new accessory needs an entry in both.
uint32_t NZXTHue2AccessoryLEDs(uint32_t accessory_id)
{
    switch(accessory_id)
    {
    case 0x01: case 0x04: case 0x0A:
        return 10;
    case 0x02: case 0x05: case 0x0B: case 0x0C: case 0x10: case 0x17: case 0x18: case 0x19:
        return 8;
    case 0x06: return 6;
    case 0x08: return 14;
    case 0x09: return 15;
    case 0x11: return 1;
    case 0x13: case 0x14: return 18;
    case 0x15: case 0x16: return 20;
    case 0x1C: return 16;
    case 0x1D: case 0x1E: case 0x1F: return 24;
    default:   return 0;
    }
}

NZXTHue2Controller::NZXTHue2Controller(hid_device* dev_handle, uint32_t num_rgb_channels, const char* path,
                                       std::string name, uint16_t product_id, bool elite)
    : dev(dev_handle, path ? path : "", "NZXTHue2Controller"), name(std::move(name)), product_id(product_id),
      elite(elite), num_rgb_channels(std::min(num_rgb_channels, MAX_CHANNELS))
{
    Handshake();
    UpdateDeviceList();
}

bool NZXTHue2Controller::Send(const uint8_t* report, std::size_t size)
{
    return dev.Send(HidReportKind::Output, {report, size}, REPORT_SIZE);
}

void NZXTHue2Controller::Handshake()
{
    Report report{HANDSHAKE_REQUEST, 0x01};
    Send(report.data(), report.size());
    for(int attempt = 0; attempt < HANDSHAKE_MAX_READS; attempt++)
    {
        Report reply{};
        int    got = dev.Read(reply.data(), reply.size(), HANDSHAKE_TIMEOUT_MS);
        if(got <= 0)
        {
            break;    // a second of silence: no reply is coming
        }
        if(got == static_cast<int>(REPORT_SIZE) && reply[0] == HANDSHAKE_REPLY && reply[1] == 0x01)
        {
            // Three bytes print as at most "255.255.255", 11 characters and the terminator, so the
            // buffer cannot cut a version short.
            char text[16];
            std::snprintf(text, sizeof(text), "%u.%u.%u", reply[FIRMWARE_BYTE], reply[FIRMWARE_BYTE + 1],
                          reply[FIRMWARE_BYTE + 2]);
            firmware_version = text;
            return;
        }
    }
    LOG_DEBUG("[NZXTHue2Controller] No handshake reply from %s", dev.Path().c_str());
}

void NZXTHue2Controller::UpdateDeviceList()
{
    // The reply is read into the request's buffer: with no reply at all the
    // request itself is parsed and every slot reads as empty.
    Report buffer{ACCESSORY_REQUEST, 0x03};
    Send(buffer.data(), buffer.size());
    for(int attempt = 0; attempt < ACCESSORY_MAX_READS; attempt++)
    {
        int got = dev.Read(buffer.data(), buffer.size(), ACCESSORY_TIMEOUT_MS);
        if(got <= 0)
        {
            break;    // a second of silence: the list is not coming
        }
        if(got == static_cast<int>(REPORT_SIZE) && buffer[0] == ACCESSORY_REPLY && buffer[1] == 0x03)
        {
            break;
        }
    }

    for(uint32_t channel = 0; channel < num_rgb_channels; channel++)
    {
        // Starting from zero lets a repeated call rebuild the total instead of adding to the old
        // one.
        channel_led_counts[channel] = 0;
        for(uint32_t slot = 0; slot < ACCESSORIES_PER_CHANNEL; slot++)
        {
            // Ids lie channel after channel, six bytes each: channel 1, slot 2 is byte 15 + 6 + 2
            // = 23. The highest possible index is 15 + 30 + 5 = 50, still inside the report.
            uint32_t id   = buffer[ACCESSORY_BYTE + ACCESSORIES_PER_CHANNEL * channel + slot];
            uint32_t leds = NZXTHue2AccessoryLEDs(id);
            accessory_types[channel][slot]      = id;
            accessory_led_counts[channel][slot] = leds;
            channel_led_counts[channel] += leds;
            LOG_DEBUG("[NZXT Hue 2] %d: Device ID: %02X LEDs: %d", static_cast<int>(slot), id, static_cast<int>(leds));
        }
    }
}

// With 30 LEDs the first report carries 20 and the continuation 10; with 12 there is no
// continuation. The apply report comes last in either case, after the colours it refers to.
void NZXTHue2Controller::SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count)
{
    if(channel >= MAX_CHANNELS)
    {
        return;
    }
    count = std::min(count, MAX_LEDS_PER_CHANNEL);
    uint8_t color_bytes[3 * MAX_LEDS_PER_CHANNEL] = {};
    PutNZXTColorBytes(color_bytes, colors, count);

    Report first{LED_REPORT, LED_FIRST_PART, ChannelMask(channel), 0x00};
    std::copy_n(color_bytes, 3 * std::min(count, LEDS_PER_REPORT), first.begin() + LED_DATA_BYTE);
    Send(first.data(), first.size());

    if(count > LEDS_PER_REPORT)
    {
        SendDirectContinuation(channel, count - LEDS_PER_REPORT, color_bytes + 3 * LEDS_PER_REPORT);
    }

    Report apply{LED_REPORT, LED_APPLY, ChannelMask(channel), 0x00, 0x01};
    apply[7]  = 0x28;
    apply[10] = 0x80;
    apply[12] = 0x32;
    apply[15] = 0x01;
    Send(apply.data(), apply.size());
}

// Callable on its own, so it repeats the channel check and caps the count at the 20 LEDs that fit
// behind the four header bytes (4 + 60 = 64). Null color_bytes send a colour area of zeros.
void NZXTHue2Controller::SendDirectContinuation(uint8_t channel, uint32_t count, const uint8_t* color_bytes)
{
    if(channel >= MAX_CHANNELS)
    {
        return;
    }
    count = std::min(count, LEDS_PER_REPORT);
    Report report{LED_REPORT, LED_SECOND_PART, ChannelMask(channel), 0x00};
    if(color_bytes)
    {
        std::copy_n(color_bytes, 3 * count, report.begin() + LED_DATA_BYTE);
    }
    Send(report.data(), report.size());
}

void NZXTHue2Controller::SetChannelEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool direction,
                                          const rgb_color* colors, uint32_t count)
{
    if(channel >= MAX_CHANNELS)
    {
        return;
    }
    count = std::min(count, elite ? MAX_ELITE_EFFECT_COLORS : MAX_EFFECT_COLORS);
    uint8_t color_bytes[3 * MAX_EFFECT_COLORS] = {};
    PutNZXTColorBytes(color_bytes, colors, count);
    if(elite)
    {
        SendEliteEffect(channel, mode, speed, direction, count, color_bytes);
        return;
    }
    Report report{EFFECT_REPORT, 0x03, ChannelMask(channel), 0x28, mode, speed, 0x01,
                  static_cast<uint8_t>(direction ? 1 : 0), static_cast<uint8_t>(count), 0x00};
    std::copy_n(color_bytes, 3 * count, report.begin() + EFFECT_COLOR_BYTE);
    Send(report.data(), report.size());
}

// Instead of the speed step itself, this layout carries the timing value looked up for it, low
// byte first. Mode 5 at speed 0 gives 1600 = 0x0640, sent as 0x40, 0x06; speed 7 lies beyond the
// table and uses step 2, which is 1000.
void NZXTHue2Controller::SendEliteEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool direction, uint32_t count,
                                         const uint8_t* color_bytes)
{
    if(channel >= MAX_CHANNELS)
    {
        return;
    }
    count = std::min(count, MAX_ELITE_EFFECT_COLORS);
    EliteTiming timing = EliteTimingOf(mode);
    uint16_t    value  = timing.values[speed < ELITE_SPEEDS ? speed : ELITE_DEFAULT_SPEED];

    Report report{ELITE_EFFECT, 0x04, ChannelMask(channel), ChannelMask(channel), mode,
                  static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    if(color_bytes)
    {
        std::copy_n(color_bytes, 3 * count, report.begin() + ELITE_COLOR_BYTE);
    }
    // These fields sit at fixed offsets behind the colour area, whatever the colour count.
    // Direction is 2 or 0 here, against 1 or 0 in the ordinary effect report.
    report[55] = static_cast<uint8_t>(direction ? 2 : 0);
    report[56] = static_cast<uint8_t>(count);
    report[57] = timing.byte57;
    report[58] = 0x08;
    report[59] = 0x03;
    Send(report.data(), report.size());
}

std::string NZXTHue2Controller::GetFirmwareVersion() const { return firmware_version; }
std::string NZXTHue2Controller::GetLocation() const { return dev.Location(); }
std::string NZXTHue2Controller::GetName() const { return name; }
uint32_t    NZXTHue2Controller::GetNumRGBChannels() const { return num_rgb_channels; }
uint16_t    NZXTHue2Controller::GetProductID() const { return product_id; }
std::string NZXTHue2Controller::GetSerial() { return dev.SerialString(); }
