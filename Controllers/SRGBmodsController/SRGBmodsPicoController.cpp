#include "SRGBmodsPicoController.h"

#include "LogManager.h"
#include "SRGBmodsCommon.h"

#include <algorithm>
#include <chrono>

namespace
{
// A keep-alive goes out once nothing was sent for over a second; the thread
// looks every five seconds.
constexpr auto KEEPALIVE_IDLE     = std::chrono::seconds(1);
constexpr auto KEEPALIVE_INTERVAL = std::chrono::seconds(5);
}

SRGBmodsPicoController::SRGBmodsPicoController(hid_device* dev_handle, const char* path, std::string name)
    : dev(dev_handle), location(path ? path : ""), name(std::move(name)),
      keepalive(lock, KEEPALIVE_INTERVAL, KEEPALIVE_IDLE, [this] { SendPacket(1, 0, 0, 0, nullptr, 0); })
{
    keepalive.Start();
}

SRGBmodsPicoController::~SRGBmodsPicoController()
{
    keepalive.Stop();
}

std::string SRGBmodsPicoController::GetLocation()
{
    return "HID: " + location;
}

std::string SRGBmodsPicoController::GetName()
{
    return name;
}

std::string SRGBmodsPicoController::GetSerial()
{
    std::lock_guard<std::mutex> guard(lock);
    return SRGBmodsSerial(dev.Get());
}

bool SRGBmodsPicoController::SendPacket(uint32_t zone_idx, uint8_t number, uint8_t reports, uint8_t byte2,
                                        const rgb_color* colors, uint32_t count)
{
    uint8_t report[SRGBMODS_REPORT_SIZE] = {};
    report[1] = number;
    report[2] = byte2;    // meaning unknown; always 0
    report[3] = reports;
    report[4] = static_cast<uint8_t>(zone_idx + 1);
    if(colors && number > 0)
    {
        SRGBmodsPutLeds(report, colors, count, number);
    }
    if(!HidSendReport(dev.Get(), HidReportKind::Output, report, sizeof(report), sizeof(report)))
    {
        if(!write_error_logged)
        {
            LOG_ERROR("[SRGBmodsPicoController] Write to %s failed", location.c_str());
            write_error_logged = true;
        }
        return false;
    }
    write_error_logged = false;
    keepalive.NoteWrite();
    return true;
}

void SRGBmodsPicoController::SetChannelLEDs(uint32_t zone_idx, const rgb_color* colors, uint32_t count)
{
    if(zone_idx >= HEADER_COUNT)
    {
        return;
    }
    count            = colors ? std::min(count, MAX_LEDS_PER_HEADER) : 0;
    uint32_t reports = (count + SRGBMODS_LEDS_PER_REPORT - 1) / SRGBMODS_LEDS_PER_REPORT;
    std::lock_guard<std::mutex> guard(lock);
    for(uint32_t number = 1; number <= reports; number++)
    {
        if(!SendPacket(zone_idx, static_cast<uint8_t>(number), static_cast<uint8_t>(reports), 0, colors, count))
        {
            return;
        }
    }
}
