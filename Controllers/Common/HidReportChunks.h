#pragma once

// A byte stream sent as consecutive output reports: report id 0, then the
// next report_size - 1 bytes of the stream (the last chunk zero-padded).

#include "HidReportDevice.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

inline void SendOutputChunks(HidReportDevice& dev, std::span<const uint8_t> stream, std::size_t report_size)
{
    const std::size_t chunk = report_size - 1;
    for(std::size_t off = 0; chunk > 0 && off < stream.size(); off += chunk)
    {
        std::vector<uint8_t> report(report_size, 0);
        const std::size_t    n = std::min(chunk, stream.size() - off);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(off), n, report.begin() + 1);
        dev.Send(HidReportKind::Output, report, report_size);
    }
}
