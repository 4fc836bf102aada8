#pragma once

// The text query of the keyboards on the 0x0416 USB controller: one request
// report, then a few timed reads until a reply carries a printable text.

#include "HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// The text a reply carries: from the first byte of bytes 2 on that lies in
// 0x21-0x7F to the first zero byte after it (or the end of the reply).
// Nothing when no byte starts a text.
std::optional<std::string> ReplyText(std::span<const uint8_t> reply);

struct HidTextQuery
{
    std::span<const uint8_t> request;
    std::size_t              report_size;
    int                      attempts;
    int                      timeout_ms;
    // Takes the read's result and the reply (report_size bytes, zeros where
    // nothing was read); true when the reply answers the request.
    std::function<bool(int result, std::span<const uint8_t> reply)> accept;
};

// Sends the request as one output report, then reads at most `attempts`
// replies; the text of the first accepted reply that has one.
std::optional<std::string> QueryReplyText(HidReportDevice& dev, const HidTextQuery& query);
