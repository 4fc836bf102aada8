#include "DRGBController.h"

#include "LogManager.h"
#include "StringUtils.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
constexpr std::size_t REPORT_SIZE           = 65;
constexpr std::size_t LARGE_REPORT_SIZE     = 1025;
constexpr std::size_t SERIAL_MAX_CHARS      = 128;

// The hub falls back to its own effect after a while without reports.
constexpr auto        KEEPALIVE_IDLE        = std::chrono::milliseconds(500);
constexpr auto        KEEPALIVE_INTERVAL    = std::chrono::milliseconds(300);
constexpr uint8_t     KEEPALIVE_COMMAND     = 0x65;

// Versions 1 and 3: a header report with the counts, then 21-LED reports.
constexpr uint8_t     HEADER_MARKER         = 0xBB;
constexpr std::size_t HEADER_SIZE           = 64;
constexpr uint8_t     COMMAND_V1            = 71;
constexpr uint8_t     COMMAND_V3            = 100;
// The last report of a batch is numbered past the others by this much.
constexpr uint8_t     LAST_OFFSET_V1        = 92;
constexpr uint8_t     LAST_OFFSET_V3        = 100;
constexpr std::size_t LEDS_PER_REPORT       = 21;
constexpr uint64_t    MAX_FRAME_LEDS_V13    = 1800;

// Version 2: each channel in 20-LED reports of its own.
constexpr std::size_t LEDS_PER_REPORT_V2    = 20;

// Version 4: 1025-byte reports, a 72-byte count block ahead of the colours.
constexpr std::size_t HEADER_CHANNELS_V4    = 36;
constexpr std::size_t HEADER_SIZE_V4        = 2 * HEADER_CHANNELS_V4;
constexpr uint64_t    FIRST_REPORT_LEDS_V4  = 316;
constexpr uint64_t    NEXT_REPORT_LEDS_V4   = 340;
constexpr std::size_t LARGE_DATA_BYTES      = 1020;
constexpr uint64_t    MAX_FRAME_LEDS_V4     = 8192;
constexpr uint8_t     LARGE_FIRST_NUMBER    = 100;

void AppendColors(std::vector<uint8_t>& out, const rgb_color* colors, uint32_t count)
{
    for(uint32_t i = 0; colors && i < count; i++)
    {
        out.push_back(static_cast<uint8_t>(RGBGetRValue(colors[i])));
        out.push_back(static_cast<uint8_t>(RGBGetGValue(colors[i])));
        out.push_back(static_cast<uint8_t>(RGBGetBValue(colors[i])));
    }
}

// What a channel may put into a frame: its count held to one byte and to what
// is left of the frame's budget.
uint32_t ChannelBudget(const DRGBChannelColors& channel, uint64_t used, uint64_t max_leds)
{
    uint64_t left = used < max_leds ? max_leds - used : 0;
    return static_cast<uint32_t>(std::min<uint64_t>({channel.count, DRGBController::MAX_WIRE_LEDS_PER_CHANNEL, left}));
}

std::size_t CeilDiv(uint64_t n, uint64_t d)
{
    return static_cast<std::size_t>((n + d - 1) / d);
}
}

const DRGBModel* FindDRGBModel(uint16_t pid)
{
    for(std::size_t i = 0; i < DRGB_MODEL_COUNT; i++)
    {
        if(DRGB_MODELS[i].pid == pid)
        {
            return &DRGB_MODELS[i];
        }
    }
    return nullptr;
}

DRGBController::DRGBController(hid_device* dev_handle, const char* path, const DRGBModel& model, std::string name)
    : dev(dev_handle), location(path ? path : ""), device_name(std::move(name)), model(model),
      keepalive(frame_mutex, KEEPALIVE_INTERVAL, KEEPALIVE_IDLE, [this] { SendKeepalive(); })
{
    keepalive.Start();
}

DRGBController::~DRGBController()
{
    keepalive.Stop();
}

std::string DRGBController::GetDeviceName()
{
    return device_name;
}

std::string DRGBController::GetDeviceLocation()
{
    return "HID: " + location;
}

std::string DRGBController::GetSerialString()
{
    wchar_t serial[SERIAL_MAX_CHARS + 1] = {};
    std::lock_guard<std::mutex> guard(frame_mutex);
    if(hid_get_serial_number_string(dev.Get(), serial, SERIAL_MAX_CHARS) < 0)
    {
        return "";
    }
    return WideToUTF8(serial);
}

std::string DRGBController::GetFirmwareString()
{
    return "v" + std::to_string(firmware_version[0]) + "." + std::to_string(firmware_version[1]) + "."
         + std::to_string(firmware_version[2]) + "." + std::to_string(firmware_version[3]);
}

unsigned int DRGBController::GetChannelCount()
{
    return model.channels;
}

unsigned int DRGBController::GetLEDsPerChannel()
{
    return model.leds_per_channel;
}

unsigned int DRGBController::GetProtocolVersion()
{
    return model.protocol;
}

std::string DRGBController::GetChannelName(unsigned int c)
{
    auto named = [](const char* prefix, unsigned int n) { return std::string(prefix) + std::to_string(n); };
    switch(model.channels)
    {
    case 6:
        if(c == 0) return named("Strimer ATX", 1);
        if(c <= 2) return named("Channel C", c);
        if(c == 3) return named("Strimer GPU", 1);
        if(c <= 5) return named("Channel D", c - 3);
        return "";
    case 10:
    case 12:
        return c < model.channels ? named("Channel ", c + 1) : "";
    case 14:
        if(c <= 3) return named("LCD ", c + 1);
        if(c <= 5) return named("LED ", c + 1);
        if(c <= 15) return named("ARGB ", c - 5);
        return "";
    case 30:
        if(c <= 7) return named("Channel A", c + 1);
        if(c <= 15) return named("Channel B", c - 7);
        if(c <= 23) return named("Channel C", c - 15);
        if(c <= 29) return named("Channel D", c - 23);
        return "";
    default:
        if(c <= 7) return named("Channel A", c + 1);
        if(c <= 15) return named("Channel B", c - 7);
        if(c <= 21) return named("Channel C", c - 15);
        if(c <= 27) return named("Channel D", c - 21);
        if(c <= 35) return named("Channel E", c - 27);
        return "";
    }
}

bool DRGBController::WriteReport(const uint8_t* report, std::size_t size)
{
    if(!HidSendReport(dev.Get(), HidReportKind::Output, report, size, size))
    {
        if(!write_error_logged)
        {
            LOG_ERROR("[DRGBController] Write of a %zu-byte report to %s failed", size, location.c_str());
            write_error_logged = true;
        }
        return false;
    }
    write_error_logged = false;
    keepalive.NoteWrite();
    return true;
}

bool DRGBController::SendPacket(const std::vector<uint8_t>& data, std::size_t reports, uint8_t command)
{
    if(command != COMMAND_V1 && command != COMMAND_V3)
    {
        uint8_t report[REPORT_SIZE] = {};
        std::memcpy(report + 1, data.data(), std::min(data.size(), REPORT_SIZE - 1));
        return WriteReport(report, sizeof(report));
    }
    uint8_t last_offset = command == COMMAND_V3 ? LAST_OFFSET_V3 : LAST_OFFSET_V1;
    for(std::size_t i = 0; i < reports; i++)
    {
        uint8_t     report[REPORT_SIZE] = {};
        std::size_t number              = command + i + (i + 1 == reports ? last_offset : 0);
        report[1]                       = static_cast<uint8_t>(number & 0xFF);
        std::size_t offset              = (REPORT_SIZE - 2) * i;
        if(offset < data.size())
        {
            std::memcpy(report + 2, data.data() + offset, std::min(REPORT_SIZE - 2, data.size() - offset));
        }
        if(!WriteReport(report, sizeof(report)))
        {
            return false;    // the rest of a broken frame is of no use to the hub
        }
    }
    return true;
}

void DRGBController::SendLargePacket(const std::vector<uint8_t>& data, std::size_t reports, uint64_t total_leds)
{
    uint64_t remaining = total_leds;
    for(std::size_t i = 0; i < reports; i++)
    {
        uint64_t carried = std::min(remaining, i == 0 ? FIRST_REPORT_LEDS_V4 : NEXT_REPORT_LEDS_V4);
        remaining -= carried;

        std::vector<uint8_t> report(LARGE_REPORT_SIZE, 0);
        report[1]          = static_cast<uint8_t>(LARGE_FIRST_NUMBER + i);
        report[2]          = static_cast<uint8_t>(LARGE_FIRST_NUMBER - 1 + reports);
        report[3]          = carried >= 256 ? 1 : 0;
        report[4]          = static_cast<uint8_t>(carried & 0xFF);
        std::size_t offset = LARGE_DATA_BYTES * i;
        if(offset < data.size())
        {
            std::memcpy(report.data() + 5, data.data() + offset, std::min(LARGE_DATA_BYTES, data.size() - offset));
        }
        if(!WriteReport(report.data(), report.size()))
        {
            return;
        }
    }
}

void DRGBController::SendBatchedFrame(const std::vector<DRGBChannelColors>& channels, uint8_t header_id, uint8_t command)
{
    std::vector<uint8_t> header(HEADER_SIZE, 0);
    std::vector<uint8_t> data;
    uint64_t             total = 0;
    header[0]                  = header_id;
    header[1]                  = HEADER_MARKER;
    for(std::size_t k = 0; k < channels.size() && 3 + 2 * k < HEADER_SIZE; k++)
    {
        uint32_t count = ChannelBudget(channels[k], total, MAX_FRAME_LEDS_V13);
        header[3 + 2 * k] = static_cast<uint8_t>(count);
        AppendColors(data, channels[k].colors, count);
        total += count;
    }
    if(!SendPacket(header, 1, 0))
    {
        return;
    }
    SendPacket(data, CeilDiv(total, LEDS_PER_REPORT), command);
}

void DRGBController::SendChannelFrames(const std::vector<DRGBChannelColors>& channels)
{
    for(std::size_t k = 0; k < channels.size(); k++)
    {
        uint32_t count = ChannelBudget(channels[k], 0, MAX_WIRE_LEDS_PER_CHANNEL);
        std::vector<uint8_t> colors;
        AppendColors(colors, channels[k].colors, count);
        std::size_t reports = CeilDiv(count, LEDS_PER_REPORT_V2);
        for(std::size_t p = 1; p <= reports; p++)
        {
            std::vector<uint8_t> data(REPORT_SIZE - 1, 0);
            data[0]            = static_cast<uint8_t>(p);
            data[1]            = static_cast<uint8_t>(reports);
            data[2]            = static_cast<uint8_t>(k);
            data[3]            = HEADER_MARKER;
            std::size_t offset = 3 * LEDS_PER_REPORT_V2 * (p - 1);
            std::size_t n      = std::min(3 * LEDS_PER_REPORT_V2, colors.size() - offset);
            std::memcpy(data.data() + 4, colors.data() + offset, n);
            if(!SendPacket(data, 1, 0))
            {
                return;
            }
        }
    }
}

void DRGBController::SendLargeFrame(const std::vector<DRGBChannelColors>& channels)
{
    std::vector<uint8_t> block(HEADER_SIZE_V4, 0);
    uint64_t             total = 0;
    for(std::size_t k = 0; k < channels.size() && k < HEADER_CHANNELS_V4; k++)
    {
        uint32_t count = ChannelBudget(channels[k], total, MAX_FRAME_LEDS_V4);
        block[2 * k + 1] = static_cast<uint8_t>(count);
        AppendColors(block, channels[k].colors, count);
        total += count;
    }
    std::size_t reports = total <= FIRST_REPORT_LEDS_V4 ? 1 : 1 + CeilDiv(total - FIRST_REPORT_LEDS_V4, NEXT_REPORT_LEDS_V4);
    SendLargePacket(block, reports, total);
}

void DRGBController::SendFrame(const std::vector<DRGBChannelColors>& channels)
{
    std::vector<DRGBChannelColors> used(channels.begin(), channels.begin() + std::min<std::size_t>(channels.size(), model.channels));
    std::lock_guard<std::mutex> guard(frame_mutex);
    switch(model.protocol)
    {
    case 1: SendBatchedFrame(used, 0x46, COMMAND_V1); break;
    case 2: SendChannelFrames(used); break;
    case 3: SendBatchedFrame(used, 0x60, COMMAND_V3); break;
    case 4: SendLargeFrame(used); break;
    default: break;
    }
}

void DRGBController::SendKeepalive()
{
    uint8_t report[REPORT_SIZE] = {0x00, KEEPALIVE_COMMAND};
    WriteReport(report, sizeof(report));
}
