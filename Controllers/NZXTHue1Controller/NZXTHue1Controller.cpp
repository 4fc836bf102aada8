#include "NZXTHue1Controller.h"

#include "Controllers/NZXTHue2Controller/NZXTChannelAdapter.h"
#include "LogManager.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE       = 65;
constexpr std::size_t STATUS_REPLY_SIZE = 21;

constexpr uint8_t     STATUS_REPORT_ID  = 0x01;
constexpr uint8_t     CMD_STATUS_1      = 0x5C;
constexpr uint8_t     CMD_STATUS_2      = 0x5D;
constexpr uint8_t     LIGHTING_ID       = 0x02;
constexpr uint8_t     LIGHTING_CMD      = 0x4B;
constexpr uint8_t     CONTINUATION_ID   = 0x03;

// Status reply bytes.
constexpr std::size_t FIRMWARE_MAJOR    = 11;
constexpr std::size_t FIRMWARE_MINOR    = 14;
constexpr std::size_t ACCESSORY_KIND    = 16;
constexpr std::size_t ACCESSORY_COUNT   = 17;
// Kind codes from 8 up are fans.
constexpr uint8_t     FAN_KIND_FIRST    = 8;
constexpr uint32_t    LEDS_PER_STRIP    = 10;
constexpr uint32_t    LEDS_PER_FAN      = 8;

// The hub answers at once; a silent one gives up the wait after one read
// time-out, and replies of another length end it after this many reads.
constexpr int         STATUS_TIMEOUT_MS = 1000;
constexpr int         STATUS_MAX_READS  = 10;

constexpr uint32_t    LEDS_PER_REPORT   = 20;
constexpr std::size_t LIGHTING_HEADER   = 5;
constexpr std::size_t CONTINUATION_HEAD = 1;
// With up to this many colours each gets a report pair of its own.
constexpr uint32_t    MAX_COLOR_SLOTS   = 8;
static_assert(LIGHTING_HEADER + 3 * LEDS_PER_REPORT <= REPORT_SIZE);
static_assert(CONTINUATION_HEAD + 3 * (NZXTHue1Controller::MAX_LEDS - LEDS_PER_REPORT) <= REPORT_SIZE);

std::vector<uint8_t> GreenRedBlue(const rgb_color* colors, uint32_t count)
{
    std::vector<uint8_t> out(colors ? 3 * std::size_t{count} : 0);
    PutNZXTColorBytes(out.data(), colors, count);
    return out;
}
}

std::optional<NZXTHue1Status> ParseNZXTHue1Status(const uint8_t* data, std::size_t size)
{
    if(!data || size != STATUS_REPLY_SIZE)
    {
        return std::nullopt;
    }
    NZXTHue1Status status;
    status.firmware_version = std::to_string(data[FIRMWARE_MAJOR]) + "." + std::to_string(data[FIRMWARE_MINOR]);
    status.accessory_type   = data[ACCESSORY_KIND] >> 3;
    uint32_t per_accessory  = data[ACCESSORY_KIND] < FAN_KIND_FIRST ? LEDS_PER_STRIP : LEDS_PER_FAN;
    status.led_count        = data[ACCESSORY_COUNT] * per_accessory;
    return status;
}

NZXTHue1Controller::NZXTHue1Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "NZXTHue1Controller")
{
    ReadStatus();
}

void NZXTHue1Controller::ReadStatus()
{
    dev.Send(HidReportKind::Output, std::array<uint8_t, 2>{STATUS_REPORT_ID, CMD_STATUS_1}, REPORT_SIZE);
    dev.Send(HidReportKind::Output, std::array<uint8_t, 2>{STATUS_REPORT_ID, CMD_STATUS_2}, REPORT_SIZE);

    std::optional<NZXTHue1Status> status;
    for(int i = 0; i < STATUS_MAX_READS && !status; i++)
    {
        std::array<uint8_t, STATUS_REPLY_SIZE> reply = {};
        int read = dev.Read(reply.data(), reply.size(), STATUS_TIMEOUT_MS);
        if(read <= 0)
        {
            break;
        }
        status = ParseNZXTHue1Status(reply.data(), static_cast<std::size_t>(read));
    }
    if(!status)
    {
        // Taken as a hub with nothing attached.
        LOG_WARNING("[NZXTHue1Controller] No status reply from %s", dev.Path().c_str());
        return;
    }
    firmware_version = status->firmware_version;
    accessory_type   = status->accessory_type;
    led_count        = std::min(status->led_count, MAX_LEDS);
    if(status->led_count > MAX_LEDS)
    {
        LOG_WARNING("[NZXTHue1Controller] %s reports %u LEDs; the channel takes %u", dev.Path().c_str(),
                    status->led_count, MAX_LEDS);
    }
}

void NZXTHue1Controller::SendPacket(uint8_t mode, bool direction, uint8_t color_index, uint8_t speed,
                                    uint32_t count, const std::vector<uint8_t>& colors)
{
    count = std::min<uint32_t>({count, MAX_LEDS, static_cast<uint32_t>(colors.size() / 3)});
    uint32_t first = std::min(count, LEDS_PER_REPORT);

    std::vector<uint8_t> report = {LIGHTING_ID, LIGHTING_CMD, mode, static_cast<uint8_t>((direction ? 1 : 0) << 4),
                                   static_cast<uint8_t>((color_index << 5) | (speed & 0x1F))};
    report.insert(report.end(), colors.begin(), colors.begin() + 3 * first);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);

    std::vector<uint8_t> continuation = {CONTINUATION_ID};
    continuation.insert(continuation.end(), colors.begin() + 3 * first, colors.begin() + 3 * count);
    dev.Send(HidReportKind::Output, continuation, REPORT_SIZE);
}

void NZXTHue1Controller::SetLEDs(const rgb_color* colors, uint32_t count)
{
    count = std::min(count, MAX_LEDS);
    SendPacket(0, false, 0, 0, count, GreenRedBlue(colors, count));
}

void NZXTHue1Controller::SetEffect(uint8_t mode, uint8_t speed, bool direction, const rgb_color* colors,
                                   uint32_t count)
{
    if(!colors || count == 0)
    {
        SendPacket(mode, direction, 0, speed, 0, {});
        return;
    }
    if(count > MAX_COLOR_SLOTS)
    {
        count = std::min(count, MAX_LEDS);
        SendPacket(mode, direction, 0, speed, count, GreenRedBlue(colors, count));
        return;
    }
    for(uint32_t i = 0; i < count; i++)
    {
        std::vector<rgb_color> fill(MAX_LEDS, colors[i]);
        SendPacket(mode, direction, static_cast<uint8_t>(i), speed, MAX_LEDS, GreenRedBlue(fill.data(), MAX_LEDS));
    }
}
