#include "NollieController.h"

#include "Clock.h"
#include "LogManager.h"
#include "StringUtils.h"

#include <algorithm>

namespace
{
constexpr std::size_t SMALL_REPORT_SIZE   = 65;
constexpr std::size_t LARGE_REPORT_SIZE   = 1025;
constexpr std::size_t LARGE_COLOR_OFFSET  = 5;
constexpr uint32_t    LARGE_MAX_LEDS      = (LARGE_REPORT_SIZE - LARGE_COLOR_OFFSET) / 3;
constexpr std::size_t SMALL_COLOR_OFFSET  = 2;
constexpr uint32_t    SMALL_LEDS_PER_REPORT = 21;
constexpr std::size_t SERIAL_MAX_CHARS    = 128;
// The hub commits a bank of sixteen channels after its last one and needs this long.
constexpr long long   BANK_COMMIT_MS      = 8;

enum Command : uint8_t
{
    CMD_OPTION       = 0x80,
    CMD_COUNTS       = 0xFE,
    CMD_FRAME_END    = 0xFF,
};
constexpr uint8_t COUNTS_SUBCOMMAND = 0x03;    // meaning unknown beyond "LED counts follow"

void PutColor(uint8_t* out, rgb_color color, NollieColorOrder order)
{
    uint8_t r = static_cast<uint8_t>(RGBGetRValue(color));
    uint8_t g = static_cast<uint8_t>(RGBGetGValue(color));
    out[0]    = order == NollieColorOrder::GRB ? g : r;
    out[1]    = order == NollieColorOrder::GRB ? r : g;
    out[2]    = static_cast<uint8_t>(RGBGetBValue(color));
}
}

const NollieModel* FindNollieModel(uint16_t vid, uint16_t pid)
{
    for(std::size_t i = 0; i < NOLLIE_MODEL_COUNT; i++)
    {
        if(NOLLIE_MODELS[i].vid == vid && NOLLIE_MODELS[i].pid == pid)
        {
            return &NOLLIE_MODELS[i];
        }
    }
    return nullptr;
}

NollieController::NollieController(hid_device* dev_handle, const char* path, const NollieModel& model, std::string name)
    : dev(dev_handle), location(path ? path : ""), device_name(std::move(name)), model(model)
{
}

NollieController::~NollieController() = default;

std::string NollieController::GetDeviceName()
{
    return device_name;
}

std::string NollieController::GetDeviceLocation()
{
    return "HID: " + location;
}

std::string NollieController::GetSerialString()
{
    wchar_t serial[SERIAL_MAX_CHARS + 1] = {};
    std::lock_guard<std::mutex> guard(lock);
    if(hid_get_serial_number_string(dev.Get(), serial, SERIAL_MAX_CHARS) < 0)
    {
        return "";
    }
    return WideToUTF8(serial);
}

uint16_t NollieController::GetVendorID()
{
    return model.vid;
}

uint16_t NollieController::GetProductID()
{
    return model.pid;
}

unsigned int NollieController::GetChannelCount()
{
    return model.channels;
}

unsigned int NollieController::GetLEDsPerChannel()
{
    return model.leds_per_channel;
}

const uint32_t* NollieController::GetChannelMap()
{
    return model.channel_map;
}

bool NollieController::UsesLargeReports()
{
    return model.kind == NollieReportKind::Large;
}

int NollieController::GetOptionZone()
{
    return model.option_zone;
}

bool NollieController::SendsChannelCounts()
{
    return model.sends_counts;
}

std::string NollieController::GetChannelName(unsigned int c)
{
    if(c < 16) return "Channel " + std::to_string(c + 1);
    if(c < 22) return "Channel ATX " + std::to_string(c - 15);
    if(c < 28) return "Channel GPU " + std::to_string(c - 21);
    return "Channel EXT " + std::to_string(c - 27);
}

bool NollieController::WriteReport(const uint8_t* report, std::size_t size)
{
    if(!HidSendReport(dev.Get(), HidReportKind::Output, report, size, size))
    {
        if(!write_error_logged)
        {
            LOG_ERROR("[NollieController] Write of a %zu-byte report to %s failed", size, location.c_str());
            write_error_logged = true;
        }
        return false;
    }
    write_error_logged = false;
    return true;
}

void NollieController::SendChannel(uint32_t channel, const rgb_color* colors, uint32_t count)
{
    if(!colors)
    {
        count = 0;
    }
    count = std::min<uint32_t>(count, model.leds_per_channel);
    std::lock_guard<std::mutex> guard(lock);

    if(model.kind == NollieReportKind::Large)
    {
        count = std::min(count, LARGE_MAX_LEDS);
        std::vector<uint8_t> report(LARGE_REPORT_SIZE, 0);
        report[1] = static_cast<uint8_t>(channel);
        report[2] = channel == LAST_CHANNEL_LOW ? 1 : channel == LAST_CHANNEL_HIGH ? 2 : 0;
        report[3] = static_cast<uint8_t>(count >> 8);
        report[4] = static_cast<uint8_t>(count & 0xFF);
        for(uint32_t i = 0; i < count; i++)
        {
            PutColor(&report[LARGE_COLOR_OFFSET + 3 * i], colors[i], NollieColorOrder::GRB);
        }
        if(WriteReport(report.data(), report.size()) && report[2] != 0)
        {
            Clock::SleepMs(BANK_COMMIT_MS);
        }
        return;
    }

    uint32_t reports = (count + SMALL_LEDS_PER_REPORT - 1) / SMALL_LEDS_PER_REPORT;
    for(uint32_t k = 0; k < reports; k++)
    {
        uint8_t report[SMALL_REPORT_SIZE] = {};
        report[1]                         = static_cast<uint8_t>((model.stride * channel + k) & 0xFF);
        uint32_t first                    = k * SMALL_LEDS_PER_REPORT;
        uint32_t n                        = std::min(SMALL_LEDS_PER_REPORT, count - first);
        for(uint32_t i = 0; i < n; i++)
        {
            PutColor(&report[SMALL_COLOR_OFFSET + 3 * i], colors[first + i], model.order);
        }
        if(!WriteReport(report, sizeof(report)))
        {
            return;
        }
    }
}

void NollieController::SendFrameEnd()
{
    uint8_t report[SMALL_REPORT_SIZE] = {0x00, CMD_FRAME_END};
    std::lock_guard<std::mutex> guard(lock);
    WriteReport(report, sizeof(report));
}

void NollieController::SendChannelCounts(const std::vector<uint32_t>& counts)
{
    uint8_t report[SMALL_REPORT_SIZE] = {0x00, CMD_COUNTS, COUNTS_SUBCOMMAND};
    for(std::size_t i = 0; i < counts.size() && 4 + 2 * i < SMALL_REPORT_SIZE; i++)
    {
        uint32_t count     = std::min<uint32_t>(counts[i], model.leds_per_channel);
        report[3 + 2 * i]  = static_cast<uint8_t>(count & 0xFF);
        report[4 + 2 * i]  = static_cast<uint8_t>(count >> 8);
    }
    std::lock_guard<std::mutex> guard(lock);
    WriteReport(report, sizeof(report));
}

void NollieController::SendOptionReport(uint8_t flag)
{
    uint8_t report[SMALL_REPORT_SIZE] = {0x00, CMD_OPTION, flag};
    std::lock_guard<std::mutex> guard(lock);
    WriteReport(report, sizeof(report));
}
