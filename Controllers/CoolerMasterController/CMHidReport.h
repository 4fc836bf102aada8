#pragma once

// What the Cooler Master Small ARGB and RGB hubs share on the wire: 65-byte
// output reports, report id 0 first, each answered in a 65-byte input report.

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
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

// Writes `report` whole, then reads the reply into it. Neither result is
// looked at: bytes no reply overwrote keep what the request held.
void Exchange(HidReportDevice& dev, Report& report);

// Reads one reply of up to a whole report into `report`.
void ReadReply(HidReportDevice& dev, Report& report);

// The open hub both protocol classes build on: the handle (closed when the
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
