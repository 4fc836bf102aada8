#pragma once

// What the Cooler Master ARGB, Small ARGB and RGB hubs share on the wire:
// 65-byte output reports, report id 0 first, and 65-byte input replies.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace CMHid
{
constexpr std::size_t REPORT_SIZE      = 65;
constexpr int         REPLY_TIMEOUT_MS = 250;
constexpr std::size_t STRING_MAX_CHARS = 255;

using Report = std::array<uint8_t, REPORT_SIZE>;

// The HID manufacturer and product strings joined by one blank.
std::string ReadName(HidReportDevice& dev);

// The HID serial number string, empty when it cannot be read.
std::string ReadSerial(HidReportDevice& dev);

// One whole report: `bytes` at its start, zeros after.
void Send(HidReportDevice& dev, std::span<const uint8_t> bytes);

// Writes `report` whole, then reads the reply into it. Neither result is
// looked at: bytes no reply overwrote keep what the request held.
void Exchange(HidReportDevice& dev, Report& report);

// Reads one reply of up to a whole report into `report`: the byte count, 0
// on time-out, -1 on failure.
int ReadReply(HidReportDevice& dev, Report& report);

// A direct colour frame: red, green, blue of each LED, chained over reports
// whose byte 1 is the sequence number, plus 0x80 on the last. The first report
// carries `header` from byte 2 ahead of its colours, the others colours from
// byte 2. Nothing is sent for 0 LEDs.
void SendDirectFrame(HidReportDevice& dev, std::span<const uint8_t> header, const rgb_color* colors, uint32_t count);

// The open hub each protocol class builds on: the handle (closed when the
// object goes), the name from the HID strings, the location and the serial.
class Hub
{
public:
    Hub(const Hub&)            = delete;
    Hub& operator=(const Hub&) = delete;

    std::string GetDeviceName() const { return name; }
    std::string GetDeviceLocation() const { return dev.Location(); }
    std::string GetSerialString() { return ReadSerial(dev); }

protected:
    Hub(hid_device* handle, const char* path, std::string log_name)
        : dev(handle, path ? path : "", std::move(log_name)), name(ReadName(dev))
    {
    }
    ~Hub() = default;

    HidReportDevice dev;
    std::string     name;
};
}
