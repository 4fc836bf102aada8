/*
 * Stands in for a board by registering it with FakeHid, queues what its firmware will answer and
 * turns the recorded traffic into values a test can compare. FakeHid files replies and reports
 * under the device path, so the helpers used in one test must be given the same path. LogCapture
 * holds its own lines; the other helpers leave their state in FakeHid, so a test resets that
 * between boards.
 */
#pragma once

// Shared by the MSI Mystic Light tests: fake boards, firmware replies, log
// capture and byte diffs against a base report.

#include "FakeHidapi.h"
#include "HexBytes.h"
#include "LogManager.h"
#include "hid/HidDevice.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace MSITest
{
inline HidDevice OpenBoard(const std::string& path, uint16_t vid, uint16_t pid, const std::wstring& serial = L"",
                           uint16_t usage_page = 0x0001, uint16_t usage = 0x00)
{
    FakeHid::VirtualDevice dev;
    dev.path                = path;
    dev.vendor_id           = vid;
    dev.product_id          = pid;
    dev.serial_number       = serial;
    dev.manufacturer_string = L"MSI";
    dev.product_string      = L"MYSTIC LIGHT";
    dev.usage_page          = usage_page;
    dev.usage               = usage;
    FakeHid::AddDevice(dev);
    return HidDevice::OpenPath(path.c_str());
}

// Answers the APROM and LDROM requests (an empty string: no answer).
inline void QueueFirmware(const std::string& path, const std::string& aprom, const std::string& ldrom)
{
    if(!aprom.empty())
    {
        // The answer repeats the two request bytes before the version: aprom "35" gives 01 b0 35,
        // which the zone record test expects as 3.5.
        FakeHid::QueueReplyAfter(path, FakeHid::Report::Read, Bytes("01 b0"), Bytes("01 b0 " + aprom));
    }
    if(!ldrom.empty())
    {
        FakeHid::QueueReplyAfter(path, FakeHid::Report::Read, Bytes("01 b6"), Bytes("01 b6 " + ldrom));
    }
}

// "offset=value" for every byte that differs from base (sizes must match).
inline std::string Diff(const std::vector<uint8_t>& base, const std::vector<uint8_t>& actual)
{
    // Without this the loop would read past the end of a shorter actual. The text is never empty,
    // so a comparison with "" still fails.
    if(base.size() != actual.size())
    {
        return "size " + std::to_string(base.size()) + " vs " + std::to_string(actual.size());
    }
    std::string out;
    char        buf[32];
    for(std::size_t i = 0; i < base.size(); i++)
    {
        if(base[i] != actual[i])
        {
            // The offset is decimal and the value hex: 0x29 at offset 45 gives 45=29.
            std::snprintf(buf, sizeof(buf), "%s%zu=%02x", out.empty() ? "" : " ", i, actual[i]);
            out += buf;
        }
    }
    return out;
}

// The Feature reports written to a node.
inline std::vector<std::vector<uint8_t>> FeatureReports(const std::string& path)
{
    std::vector<std::vector<uint8_t>> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind == FakeHid::Report::Feature)
        {
            out.push_back(r.bytes);
        }
    }
    return out;
}

// Collects log lines while it lives.
class LogCapture
{
public:
    LogCapture() { LogManager::Get()->RegisterLogManagerCallback(&LogCapture::Collect, this); }
    // Takes the same function and pointer as the registration. It runs before the members are
    // destroyed, which matters because Collect reaches them through that pointer.
    ~LogCapture() { LogManager::Get()->UnregisterLogManagerCallback(&LogCapture::Collect, this); }

    std::vector<std::string> Lines(unsigned level)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string>    out;
        for(const auto& [l, text] : lines)
        {
            if(l == level)
            {
                out.push_back(text);
            }
        }
        return out;
    }
    size_t CountContaining(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t                      n = 0;
        for(const auto& entry : lines)
        {
            // Adds 0 or 1, so a line holding the text twice counts once.
            n += entry.second.find(part) != std::string::npos;
        }
        return n;
    }

private:
    static void Collect(void* arg, bool, PLogMessage message)
    {
        auto*                       self = static_cast<LogCapture*>(arg);
        std::lock_guard<std::mutex> lock(self->mutex);
        // Stored as a string of its own, so the line outlives the message.
        self->lines.emplace_back(message->level, message->buffer);
    }

    std::mutex                                       mutex;
    std::vector<std::pair<unsigned, std::string>>    lines;
};
}
