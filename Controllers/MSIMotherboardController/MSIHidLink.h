#pragma once

#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The one path by which an MSI Mystic Light protocol object talks to its
// board. Sends go out as zero-filled reports of their full size under the
// link's lock and count only when every byte was accepted; a failure is
// logged once until the next success. Replies come back cut to what the
// board returned.
class MSIHidLink
{
public:
    MSIHidLink(HidDevice dev, std::string component);

    MSIHidLink(const MSIHidLink&)            = delete;
    MSIHidLink& operator=(const MSIHidLink&) = delete;

    bool SendFeature(const uint8_t* data, std::size_t data_size, std::size_t report_size);
    bool SendFeature(const std::vector<uint8_t>& report) { return SendFeature(report.data(), report.size(), report.size()); }
    bool Write(const uint8_t* data, std::size_t data_size, std::size_t report_size);

    // Feature report `report_id` asked with `length`; the bytes the board gave
    // (at most `length`), or nothing on an error.
    std::optional<std::vector<uint8_t>> GetFeature(uint8_t report_id, std::size_t length);
    // One input report, waiting at most timeout_ms; nothing on a time-out or error.
    std::optional<std::vector<uint8_t>> Read(std::size_t length, int timeout_ms);

    // USB strings as UTF-8, empty when the board gives none or they do not convert.
    std::string SerialString();
    std::string ManufacturerString();
    std::string ProductString();

private:
    bool Send(HidReportKind kind, const uint8_t* data, std::size_t data_size, std::size_t report_size);

    std::mutex  lock;
    HidDevice   dev;
    std::string component;
    bool        failure_logged = false;
};
