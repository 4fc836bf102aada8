/*
 * Speaks a strict write-then-read protocol: a 65-byte report goes out and a reply of up to 17
 * bytes is read before the next one. The public setters hold exchange_mutex across a whole
 * sequence and end it with a commit. The keep-alive thread shares that mutex, so its commit cannot
 * land in the middle of a sequence. The helpers do not lock, since the mutex is not recursive and
 * their callers already hold it.
 */
#include "ZalmanZSyncController.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
// Byte 0 is the HID report id, 0 here, which leaves 64 bytes for the command and its arguments.
constexpr std::size_t REPORT_SIZE       = 65;
constexpr std::size_t REPLY_SIZE        = 17;
// The hub answers every report within a few milliseconds; one that stays
// silent this long is taken as not answering.
constexpr int         REPLY_TIMEOUT_MS  = 100;
// A commit goes out when the last one is older than this, checked as often.
constexpr auto        KEEPALIVE_TICK    = std::chrono::seconds(1);
constexpr auto        KEEPALIVE_STALE   = std::chrono::seconds(1);
// A colour plane puts 6 bytes in front of its values, so 50 LEDs end at byte 55 and fit one
// report.
constexpr std::size_t LEDS_PER_PLANE    = 50;
// Firmware older than the one that reports its version in byte 3.
constexpr uint8_t     FIRST_VERSIONED   = 0x70;

enum Command : uint8_t
{
    CMD_FIRMWARE    = 0x02,
    CMD_COLOR_PLANE = 0x32,
    CMD_COMMIT      = 0x33,
    CMD_PREPARE_2   = 0x34,
    CMD_EFFECT      = 0x35,
    CMD_PREPARE_1   = 0x37,
    CMD_CHANNEL_TYPE = 0x38,
};

enum ChannelType : uint8_t
{
    CHANNEL_TYPE_EFFECT = 1,
    CHANNEL_TYPE_DIRECT = 2,
};

// The plane number matches the one sent in the report: 0 red, 1 green, 2 blue.
uint8_t Component(rgb_color c, int plane)
{
    switch(plane)
    {
    case 0: return static_cast<uint8_t>(RGBGetRValue(c));
    case 1: return static_cast<uint8_t>(RGBGetGValue(c));
    default: return static_cast<uint8_t>(RGBGetBValue(c));
    }
}
}

// The firmware query runs under the lock, which is released before the thread that uses the same
// mutex starts. A null path becomes an empty location.
ZalmanZSyncController::ZalmanZSyncController(hid_device* dev_handle, const char* path, std::string name)
    : dev(dev_handle, path ? path : "", "Zalman Z Sync"), name(std::move(name)),
      keepalive(exchange_mutex, KEEPALIVE_TICK, KEEPALIVE_STALE, [this] { SendCommit(); })
{
    {
        std::lock_guard<std::mutex> lock(exchange_mutex);
        ReadFirmwareVersion();
    }
    keepalive.Start();
}

ZalmanZSyncController::~ZalmanZSyncController()
{
    keepalive.Stop();
}

std::string ZalmanZSyncController::GetDeviceName() const
{
    return name;
}

std::string ZalmanZSyncController::GetFirmwareVersion() const
{
    return firmware_version;
}

std::string ZalmanZSyncController::GetLocation() const
{
    return dev.Location();
}

std::string ZalmanZSyncController::GetSerialString()
{
    return dev.SerialString();
}

bool ZalmanZSyncController::Write(const uint8_t* report)
{
    return dev.Send(HidReportKind::Output, {report, REPORT_SIZE}, REPORT_SIZE);
}

// The reply is read even when nobody wants it; left unread, it would be taken as the answer to the
// next report. A caller's buffer must hold 17 bytes.
int ZalmanZSyncController::ReadReply(uint8_t* reply)
{
    uint8_t ignored[REPLY_SIZE] = {};
    return dev.Read(reply ? reply : ignored, REPLY_SIZE, REPLY_TIMEOUT_MS);
}

int ZalmanZSyncController::Exchange(const uint8_t* report, uint8_t* reply)
{
    // A report that did not go out gets no answer worth waiting for.
    return Write(report) ? ReadReply(reply) : -1;
}

// Bytes are shifted by one to leave room for the report id: {0x37, 2} goes out as 00 37 02
// followed by zeros. Anything past 64 bytes is cut off.
int ZalmanZSyncController::Exchange(std::initializer_list<uint8_t> bytes, uint8_t* reply)
{
    uint8_t report[REPORT_SIZE] = {};
    std::copy_n(bytes.begin(), std::min(bytes.size(), REPORT_SIZE - 1), report + 1);
    return Exchange(report, reply);
}

void ZalmanZSyncController::ReadFirmwareVersion()
{
    uint8_t reply[REPLY_SIZE] = {};
    // Bytes 2 and 3 are needed, so a short reply counts as no answer, just like a timeout (0) or a
    // failure (-1).
    if(Exchange({CMD_FIRMWARE}, reply) < 4)
    {
        return;    // no answer: the version stays empty
    }
    if(reply[3] < FIRST_VERSIONED)
    {
        firmware_version = "0.7.1";
        return;
    }
    // Byte 3 packs two numbers into its halves: with byte 2 at 1 and byte 3 at 0x72 the version
    // reads "1.7.2".
    firmware_version = std::to_string(reply[2]) + "." + std::to_string(reply[3] >> 4) + "."
                     + std::to_string(reply[3] & 0x0F);
}

void ZalmanZSyncController::SendCommit()
{
    uint8_t report[REPORT_SIZE] = {0x00, CMD_COMMIT, 0xFF};
    // Only a commit that went out is noted, so a failed one does not make the last commit look
    // recent. A missing reply does not undo the note.
    if(Write(report))
    {
        keepalive.NoteWrite();
        ReadReply(nullptr);
    }
}

void ZalmanZSyncController::SetChannelType(uint8_t channel, uint8_t type)
{
    Exchange({CMD_CHANNEL_TYPE, channel, type});
}

// Prepares the channel, switches it to effect type, sends the effect and commits, all under one
// lock. The replies are not checked, so a step without an answer does not stop those after it.
void ZalmanZSyncController::SetChannelMode(uint8_t channel, uint8_t led_count, uint8_t mode, uint8_t speed,
                                           bool direction, bool random, const std::array<uint8_t, COLOR_BYTES>& colors)
{
    uint8_t report[REPORT_SIZE] = {0x00, CMD_EFFECT, channel, 0x00, led_count, mode, speed,
                                   static_cast<uint8_t>(direction), static_cast<uint8_t>(random), 0x00};
    // The nine colour bytes occupy bytes 10 to 18, right after the fixed arguments.
    std::copy(colors.begin(), colors.end(), report + 10);

    std::lock_guard<std::mutex> lock(exchange_mutex);
    Exchange({CMD_PREPARE_1, channel});
    Exchange({CMD_PREPARE_2, channel});
    SetChannelType(channel, CHANNEL_TYPE_EFFECT);
    Exchange(report, nullptr);
    SendCommit();
}

// Sends the colours in batches of up to 50 LEDs, three reports per batch. A 40-LED header takes
// three colour reports; 60 LEDs would take six, the second three starting at LED 50 with a count
// of 10. With null colours or a count of 0, only the channel type and the commit go out.
void ZalmanZSyncController::SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count)
{
    std::lock_guard<std::mutex> lock(exchange_mutex);
    SetChannelType(channel, CHANNEL_TYPE_DIRECT);
    uint8_t      first     = 0;
    unsigned int remaining = colors ? count : 0;
    for(unsigned int done = 0; remaining > 0;)
    {
        std::size_t n = std::min<std::size_t>(remaining, LEDS_PER_PLANE);
        for(int plane = 0; plane < 3; plane++)
        {
            uint8_t report[REPORT_SIZE] = {0x00, CMD_COLOR_PLANE, channel, first, static_cast<uint8_t>(n),
                                           static_cast<uint8_t>(plane)};
            for(std::size_t i = 0; i < n; i++)
            {
                report[6 + i] = Component(colors[done + i], plane);
            }
            Exchange(report, nullptr);
        }
        first = static_cast<uint8_t>(first + n);
        done += static_cast<unsigned int>(n);
        remaining -= static_cast<unsigned int>(n);
    }
    SendCommit();
}
