#pragma once

// What the Cooler Master Small ARGB and RGB hubs share on the wire: 65-byte
// output reports, report id 0 first, each answered in a 65-byte input report.

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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
}
