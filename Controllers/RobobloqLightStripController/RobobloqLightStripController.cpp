/*
 * Talks to the strip in two packet formats: short ones that fit a single 64-byte report, and long
 * ones split over several for full colour frames. Both carry a running packet id, which is also
 * how a reply is matched to its request. The constructor queries size, LED count, id and firmware,
 * then sets starting brightness and speed; later calls rely on that LED count. LEDs are numbered
 * from 1 on the wire, and colours are given as ranges with inclusive ends.
 */
#include "RobobloqLightStripController.h"

#include "Clock.h"
#include "Controllers/Common/BigEndian.h"
#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"
#include "RobobloqRangeMerger.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
constexpr std::size_t PACKET_SIZE          = 64;
constexpr std::size_t REPORT_SIZE          = PACKET_SIZE + 1;    // report id 0 first
constexpr std::size_t SHORT_FRAMING        = 5;    // magic, length, id, checksum
// Leaves 59 bytes for the command code and its arguments.
constexpr std::size_t MAX_SHORT_COMMAND    = PACKET_SIZE - SHORT_FRAMING;
constexpr std::size_t LONG_FRAMING         = 7;    // magic, 16-bit length, id, code, checksum
constexpr std::size_t MAX_LONG_DATA        = 0xFFFF - LONG_FRAMING;
constexpr std::size_t RANGE_BYTES          = 5;    // first LED, red, green, blue, last LED
// A frame of 34 ranges has 170 data bytes; with 7 of framing that is 177, padded to 192, or three
// reports.
constexpr int         MAX_RANGES           = 34;

constexpr uint8_t     SHORT_MAGIC[2]       = {0x52, 0x42};    // "RB"
constexpr uint8_t     LONG_MAGIC[2]        = {0x53, 0x43};    // "SC"

constexpr uint8_t     CMD_DEVICE_INFO      = 0x82;
constexpr uint8_t     CMD_EFFECT           = 0x85;
constexpr uint8_t     CMD_RANGES           = 0x86;
constexpr uint8_t     CMD_BRIGHTNESS       = 0x87;
constexpr uint8_t     CMD_SPEED            = 0x8A;
constexpr uint8_t     CMD_NOOP             = 0x93;
constexpr uint8_t     CMD_OFF              = 0x97;
constexpr uint8_t     CMD_SYNC_SCREEN      = 0x80;
// The strip's last addressable LED: a range ending here blanks the rest.
constexpr uint8_t     LAST_WIRE_LED        = 0xFE;

constexpr int         REPLY_ATTEMPTS       = 3;
constexpr int         REPLY_TIMEOUT_MS     = 1000;
constexpr long long   REPLY_PAUSE_MS       = 10;
constexpr long long   LONG_CHUNK_PAUSE_MS  = 1;
// Bounds on reports the strip may pour out while we drain or wait for one
// reply; beyond them we stop reading rather than spin.
constexpr int         MAX_DRAIN_REPORTS    = 256;
constexpr int         MAX_STRAY_REPLIES    = 64;

// One past the last byte read: the version takes bytes 21 to 23. A shorter reply is rejected
// whole.
constexpr std::size_t INFO_SIZE            = 24;
constexpr std::size_t INFO_SIZE_OFFSET     = 8;
constexpr std::size_t INFO_LEDS_OFFSET     = 11;
constexpr std::size_t INFO_UUID_OFFSET     = 12;
constexpr std::size_t INFO_UUID_BYTES      = 8;
constexpr std::size_t INFO_VERSION_OFFSET  = 21;

constexpr uint8_t     SIDE_STRIP_INCHES    = 34;
constexpr uint8_t     SIDE_LEDS            = 15;

constexpr uint8_t     START_BRIGHTNESS     = 0xF9;
constexpr uint8_t     START_SPEED_BYTE     = 0x32;
constexpr uint8_t     SPEED_FULL           = 100;

// The caller must keep the command within MAX_SHORT_COMMAND, as nothing is checked here. The
// length byte counts the framing too: the two-byte no-op gives 7, with its checksum at index 6 and
// zeros after it.
std::array<uint8_t, PACKET_SIZE> ShortPacket(uint8_t id, std::span<const uint8_t> command)
{
    std::array<uint8_t, PACKET_SIZE> p{};
    const std::size_t                n = command.size();
    p[0] = SHORT_MAGIC[0];
    p[1] = SHORT_MAGIC[1];
    p[2] = static_cast<uint8_t>(n + SHORT_FRAMING);
    p[3] = id;
    std::copy(command.begin(), command.end(), p.begin() + 4);
    p[4 + n] = AdditiveChecksum8(std::span<const uint8_t>(p.data(), 4 + n));
    return p;
}

std::vector<uint8_t> LongPacket(uint8_t id, uint8_t code, std::span<const uint8_t> data)
{
    const std::size_t    total  = data.size() + LONG_FRAMING;
    // Rounds up to whole packets, for example 177 to 192. The length field and checksum cover only
    // the unpadded part, so the checksum sits right after the data and not at the end of the
    // buffer.
    const std::size_t    padded = (total + PACKET_SIZE - 1) / PACKET_SIZE * PACKET_SIZE;
    std::vector<uint8_t> p(padded, 0);
    p[0] = LONG_MAGIC[0];
    p[1] = LONG_MAGIC[1];
    // The total has to fit 16 bits, which SendLongPacket checks before calling.
    PutBigEndian16(&p[2], static_cast<uint16_t>(total));
    p[4] = id;
    p[5] = code;
    std::copy(data.begin(), data.end(), p.begin() + 6);
    p[total - 1] = AdditiveChecksum8(std::span<const uint8_t>(p.data(), total - 1));
    return p;
}

// The ranges command: first LED, colour, last LED per range.
std::vector<uint8_t> RangesCommand(std::initializer_list<std::array<uint8_t, RANGE_BYTES>> ranges)
{
    std::vector<uint8_t> cmd{CMD_RANGES};
    for(const auto& r : ranges)
    {
        cmd.insert(cmd.end(), r.begin(), r.end());
    }
    return cmd;
}

std::array<uint8_t, RANGE_BYTES> Range(uint8_t first, rgb_color color, uint8_t last)
{
    return {first, RedByte(color), GreenByte(color), BlueByte(color), last};
}
}

RobobloqLightStripController::RobobloqLightStripController(hid_device* handle, const char* path, std::string name)
    : dev(handle, path ? path : "", "Robobloq"), name(std::move(name))
{
    ReadDeviceInfo();
    Initialize();
}

uint8_t RobobloqLightStripController::GetSideLEDCount() const
{
    // Only the 34-inch strip has known side zones; 0 tells the RGB side to show a single zone.
    return size_inches == SIDE_STRIP_INCHES ? SIDE_LEDS : 0;
}

void RobobloqLightStripController::WritePacketReports(std::span<const uint8_t> packet)
{
    // Byte 0 stays 0 as the report id. The packet may be at most 64 bytes, since the copy after it
    // is not bounded.
    std::array<uint8_t, REPORT_SIZE> report{};
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    // The strip has no way to ask again: a failed write is logged by the
    // send path and the packet id moves on all the same.
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RobobloqLightStripController::Drain()
{
    dev.Drain(PACKET_SIZE, MAX_DRAIN_REPORTS);
}

void RobobloqLightStripController::SendPacket(std::span<const uint8_t> command, bool drain)
{
    if(command.size() > MAX_SHORT_COMMAND)
    {
        LOG_ERROR("[Robobloq] SendPacket: command size (%d) is too large, rejecting", static_cast<int>(command.size()));
        return;
    }
    WritePacketReports(ShortPacket(packet_id, command));
    // Advances after sending, so before a send packet_id is the id the next packet will carry.
    packet_id++;
    if(drain)
    {
        // Discards waiting input so that old replies don't pile up ahead of a later request's own
        // reply.
        Drain();
    }
}

void RobobloqLightStripController::SendLongPacket(uint8_t code, std::span<const uint8_t> data)
{
    // The length field has 16 bits.
    if(data.size() > MAX_LONG_DATA)
    {
        LOG_ERROR("[Robobloq] SendLongPacket: data size (%zu) is too large, rejecting", data.size());
        return;
    }
    const std::vector<uint8_t> packet = LongPacket(packet_id, code, data);
    // The padding makes the size a multiple of 64, so each slice is full. All slices belong to one
    // packet, and the id moves on once, after the loop.
    for(std::size_t at = 0; at < packet.size(); at += PACKET_SIZE)
    {
        WritePacketReports(std::span<const uint8_t>(packet.data() + at, PACKET_SIZE));
        Clock::SleepMs(LONG_CHUNK_PAUSE_MS);
    }
    packet_id++;
}

std::vector<uint8_t> RobobloqLightStripController::SendPacketWithReply(std::span<const uint8_t> command)
{
    // Must be taken before sending, because SendPacket advances the id.
    const uint8_t expected = packet_id;
    LOG_DEBUG("[Robobloq] WithReply: sending command %02x, expecting reply for packet ID %02x",
              command.empty() ? 0 : command[0], expected);
    // Draining here would throw away the very reply being waited for.
    SendPacket(command, false);

    static constexpr uint8_t NOOP[] = {CMD_NOOP, 0x00};
    int                      stray  = 0;
    // The loop has no step of its own: an attempt is spent only where a no-op is sent. Three
    // silent reads of one second each end it, and stray replies can add at most 64 more reads.
    for(int attempts = REPLY_ATTEMPTS; attempts > 0;)
    {
        Clock::SleepMs(REPLY_PAUSE_MS);
        uint8_t   buf[PACKET_SIZE] = {};
        const int got              = dev.Read(buf, sizeof(buf), REPLY_TIMEOUT_MS);
        LOG_DEBUG("[Robobloq] WithReply: read call returned %d packet ID %02x", got, buf[3]);
        // More than 3 bytes must have arrived for buf[3] to be a received id and not the buffer's
        // initial zero.
        if(got > 3 && buf[3] == expected)
        {
            return std::vector<uint8_t>(buf, buf + got);
        }
        // A reply to another packet does not use up an attempt, up to a bound.
        if(got > 0 && stray < MAX_STRAY_REPLIES)
        {
            stray++;
            continue;
        }
        LOG_DEBUG("[Robobloq] No matching reply, sending no-op to try to unstick device");
        // The no-op takes an id of its own, but the wait goes on for the original one, so a late
        // reply still counts.
        SendPacket(NOOP, false);
        attempts--;
    }
    return {};
}

bool RobobloqLightStripController::ReadDeviceInfo()
{
    static constexpr uint8_t   REQUEST[] = {CMD_DEVICE_INFO};
    const std::vector<uint8_t> reply     = SendPacketWithReply(REQUEST);
    // An empty vector from a failed request ends up here too. The fields are untouched on this
    // path, so values from an earlier successful read survive.
    if(reply.size() < INFO_SIZE)
    {
        LOG_DEBUG("[Robobloq] Device Info Data too small! LED count -> 0. Non-Direct modes will work");
        return false;
    }

    size_inches = reply[INFO_SIZE_OFFSET];
    led_count   = reply[INFO_LEDS_OFFSET];
    uuid.clear();
    for(std::size_t i = 0; i < INFO_UUID_BYTES; i++)
    {
        // Two digits and the terminator. Zero padding keeps the result at 16 characters for the 8
        // bytes.
        char hex[3];
        std::snprintf(hex, sizeof(hex), "%02x", reply[INFO_UUID_OFFSET + i]);
        uuid += hex;
    }
    // Three bytes joined by dots, so 1, 2, 3 reads "1.2.3".
    firmware_version = std::to_string(reply[INFO_VERSION_OFFSET]) + "." + std::to_string(reply[INFO_VERSION_OFFSET + 1])
                     + "." + std::to_string(reply[INFO_VERSION_OFFSET + 2]);
    LOG_DEBUG("[Robobloq] Got device uuid: %s, fw: %s, size: %d\", leds: %d", uuid.c_str(), firmware_version.c_str(),
              size_inches, led_count);
    return true;
}

void RobobloqLightStripController::Initialize()
{
    // The constructor has just done this read as well; a good reply here fills in what a failed
    // first one left out, and a bad one changes nothing.
    ReadDeviceInfo();
    static constexpr uint8_t NOOP[] = {CMD_NOOP, 0x00};
    SendPacket(NOOP, true);
    SetBrightness(START_BRIGHTNESS);
    // This is the wire byte, not a speed: 0x32 is 50, which is also what SetSpeed(50) would send.
    const uint8_t speed[] = {CMD_SPEED, START_SPEED_BYTE};
    SendPacket(speed, true);
}

void RobobloqLightStripController::SetBrightness(uint8_t brightness)
{
    // Brightness 0 goes out as 1.
    const uint8_t cmd[] = {CMD_BRIGHTNESS, brightness == 0 ? uint8_t(1) : brightness};
    SendPacket(cmd, true);
}

void RobobloqLightStripController::SetSpeed(uint8_t speed)
{
    // The wire byte runs the other way: 100 - speed.
    const uint8_t cmd[] = {CMD_SPEED, static_cast<uint8_t>(SPEED_FULL - speed)};
    SendPacket(cmd, true);
}

void RobobloqLightStripController::SetEffect(uint8_t effect)
{
    const uint8_t cmd[] = {CMD_EFFECT, 0x02, effect};
    SendPacket(cmd, true);
}

void RobobloqLightStripController::SetStatic(rgb_color color)
{
    // With 60 LEDs this colours 1 to 60 and blacks out 61 to 254. The two ranges and the code take
    // 11 bytes, which fits a short packet.
    SendPacket(RangesCommand({Range(1, color, led_count), Range(static_cast<uint8_t>(led_count + 1), 0, LAST_WIRE_LED)}),
               false);
}

void RobobloqLightStripController::SetLEDColor(uint32_t led_idx, rgb_color color)
{
    // Index 0 is LED 1 on the wire. The range starts and ends on the same LED.
    const uint8_t led = static_cast<uint8_t>(led_idx + 1);
    SendPacket(RangesCommand({Range(led, color, led)}), false);
}

void RobobloqLightStripController::TurnOff()
{
    static constexpr uint8_t OFF[] = {CMD_OFF};
    SendPacket(OFF, true);
    // After the off command the whole strip is also painted black, with the same two ranges that
    // SetStatic uses.
    SendPacket(RangesCommand({Range(1, 0, led_count), Range(static_cast<uint8_t>(led_count + 1), 0, LAST_WIRE_LED)}),
               false);
}

void RobobloqLightStripController::SetCustom(const std::vector<rgb_color>& colors)
{
    // An exact match is required, and a frame of any other length is dropped without sending part
    // of it.
    if(colors.size() != led_count)
    {
        LOG_ERROR("[Robobloq] SetCustom: Number of colors (%d) does not match LED count (%d), rejecting",
                  static_cast<int>(colors.size()), led_count);
        return;
    }
    // Colours are merged into ranges first, with MAX_RANGES as the limit, so the frame is sent as
    // ranges and not one entry per LED.
    SendSyncScreen(MergeRobobloqRanges(colors, MAX_RANGES));
}

void RobobloqLightStripController::SendSyncScreen(const std::vector<uint8_t>& color_bytes)
{
    // Each range takes five bytes, so any remainder means the last one is incomplete. Empty input
    // passes and sends a frame with no ranges.
    if(color_bytes.size() % RANGE_BYTES != 0)
    {
        LOG_ERROR("[Robobloq] SendSyncScreen: color_bytes size (%d) is not a multiple of 5, rejecting",
                  static_cast<int>(color_bytes.size()));
        return;
    }
    SendLongPacket(CMD_SYNC_SCREEN, color_bytes);
}
