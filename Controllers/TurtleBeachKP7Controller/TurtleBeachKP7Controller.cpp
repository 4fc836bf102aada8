#include "TurtleBeachKP7Controller.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr std::size_t REPORT_SIZE        = 64;
constexpr uint8_t     FRAME_REPORT_ID    = 0xEF;
constexpr std::size_t REPORT_HEADER      = 2;                              // report id, part number
constexpr std::size_t FIRST_PART_BYTES   = REPORT_SIZE - REPORT_HEADER;    // frame bytes 0-61
constexpr auto        RESEND_INTERVAL    = std::chrono::milliseconds(50);
// The frame goes again every tick, whatever went out in between.
constexpr auto        ALWAYS_STALE       = std::chrono::milliseconds(0);

// Feature report that wakes the keypad's host lighting; its meaning is the keypad's.
constexpr uint8_t     START_REPORT[]     = {0x0E, 0x00, 0x01, 0x00, 0x00};
}

TurtleBeachKP7Controller::TurtleBeachKP7Controller(hid_device* handle, const char* path)
    : dev(handle), location(path ? path : ""), keepalive(frame_mutex, RESEND_INTERVAL, ALWAYS_STALE, [this] {
          if(frame_length != 0)
          {
              SendLEDs(std::span<const uint8_t>(frame.data(), frame_length));
          }
      })
{
    {
        std::lock_guard<std::mutex> guard(frame_mutex);
        if(dev)
        {
            hid_send_feature_report(dev.Get(), START_REPORT, sizeof(START_REPORT));
        }
    }
    keepalive.Start();
}

TurtleBeachKP7Controller::~TurtleBeachKP7Controller()
{
    keepalive.Stop();
    std::lock_guard<std::mutex> guard(frame_mutex);
    dev.Reset();
}

std::string TurtleBeachKP7Controller::GetLocation() const
{
    return "HID: " + location;
}

std::string TurtleBeachKP7Controller::GetSerial()
{
    constexpr std::size_t SERIAL_MAX_CHARS = 128;
    std::lock_guard<std::mutex> guard(frame_mutex);
    return HidReadString(dev.Get(), hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

void TurtleBeachKP7Controller::SetLEDs(std::span<const uint8_t> data)
{
    std::lock_guard<std::mutex> guard(frame_mutex);
    frame_length = std::min(data.size(), FRAME_SIZE);
    std::copy_n(data.begin(), frame_length, frame.begin());
    SendLEDs(std::span<const uint8_t>(frame.data(), frame_length));
}

void TurtleBeachKP7Controller::SendLEDs(std::span<const uint8_t> data)
{
    if(!dev)
    {
        return;
    }
    const std::size_t first = std::min(data.size(), FIRST_PART_BYTES);
    const std::size_t rest  = std::min(data.size() - first, FRAME_SIZE - FIRST_PART_BYTES);

    uint8_t report[REPORT_SIZE] = {FRAME_REPORT_ID, 0x00};
    std::copy_n(data.begin(), first, report + REPORT_HEADER);
    hid_write(dev.Get(), report, REPORT_SIZE);

    // The second part goes out even when the frame has nothing for it.
    std::fill(std::begin(report), std::end(report), 0x00);
    report[0] = FRAME_REPORT_ID;
    report[1] = 0x01;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(first), rest, report + REPORT_HEADER);
    hid_write(dev.Get(), report, REPORT_SIZE);
}
