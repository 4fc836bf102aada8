#include "SRGBmodsPicoController.h"

#include "Clock.h"
#include "LogManager.h"
#include "SRGBmodsCommon.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr long long KEEPALIVE_IDLE_NS     = 1000000000;
constexpr long long KEEPALIVE_INTERVAL_MS = 5000;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

SRGBmodsPicoController::SRGBmodsPicoController(hid_device* dev_handle, const char* path, std::string name)
    : dev(dev_handle), location(path ? path : ""), name(std::move(name))
{
    keepalive_thread = std::thread(&SRGBmodsPicoController::KeepaliveThread, this);
}

SRGBmodsPicoController::~SRGBmodsPicoController()
{
    {
        std::lock_guard<std::mutex> guard(keepalive_mutex);
        keepalive_run = false;
    }
    keepalive_cv.notify_all();
    if(keepalive_thread.joinable())
    {
        keepalive_thread.join();
    }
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
    last_write_ns      = NowNs();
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

void SRGBmodsPicoController::KeepaliveThread()
{
    std::unique_lock<std::mutex> wait_lock(keepalive_mutex);
    while(keepalive_run)
    {
        wait_lock.unlock();
        {
            std::lock_guard<std::mutex> guard(lock);
            if(NowNs() - last_write_ns > KEEPALIVE_IDLE_NS)
            {
                SendPacket(1, 0, 0, 0, nullptr, 0);
            }
        }
        wait_lock.lock();
        // Wakes at once when the controller goes, so the destructor does not wait out the interval.
        Clock::WaitFor(keepalive_cv, wait_lock, std::chrono::milliseconds(KEEPALIVE_INTERVAL_MS),
                       [this] { return !keepalive_run; });
    }
}
