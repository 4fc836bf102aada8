/*
 * Wraps one HID device so that sends, reads and string requests take turns under a single mutex.
 * Both public send calls end in Send, which also keeps the failure state for the log.
 */
#include "MSIHidLink.h"

#include "LogManager.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr std::size_t SERIAL_MAX_CHARS = 128;
constexpr std::size_t STRING_MAX_CHARS = 256;
}

MSIHidLink::MSIHidLink(HidDevice dev, std::string component) : dev(std::move(dev)), component(std::move(component)) {}

bool MSIHidLink::Send(HidReportKind kind, const uint8_t* data, std::size_t data_size, std::size_t report_size)
{
    std::lock_guard<std::mutex> guard(lock);
    bool sent = HidSendReport(dev.Get(), kind, data, data_size, report_size);
    if(!sent && !failure_logged)
    {
        LOG_ERROR("%s Sending a %zu-byte report failed", component.c_str(), report_size);
    }
    // A run of fail, fail, success, fail logs the first and the last failure only.
    failure_logged = !sent;
    return sent;
}

bool MSIHidLink::SendFeature(const uint8_t* data, std::size_t data_size, std::size_t report_size)
{
    return Send(HidReportKind::Feature, data, data_size, report_size);
}

bool MSIHidLink::Write(const uint8_t* data, std::size_t data_size, std::size_t report_size)
{
    return Send(HidReportKind::Output, data, data_size, report_size);
}

std::optional<std::vector<uint8_t>> MSIHidLink::GetFeature(uint8_t report_id, std::size_t length)
{
    // The report id goes into buffer[0], so an empty buffer has to be refused first.
    if(length == 0)
    {
        return std::nullopt;
    }
    std::vector<uint8_t> buffer(length, 0);
    buffer[0] = report_id;
    std::lock_guard<std::mutex> guard(lock);
    int got = dev ? hid_get_feature_report(dev.Get(), buffer.data(), buffer.size()) : -1;
    // Only a negative result is an error; a reply of 0 bytes comes back as an empty vector.
    if(got < 0)
    {
        return std::nullopt;
    }
    // The limit keeps resize from growing the buffer past what was asked for.
    buffer.resize(std::min<std::size_t>(static_cast<std::size_t>(got), length));
    return buffer;
}

// The lock is held for the whole wait, so a send from another thread can be delayed by up to
// timeout_ms.
std::optional<std::vector<uint8_t>> MSIHidLink::Read(std::size_t length, int timeout_ms)
{
    std::vector<uint8_t> buffer(length, 0);
    std::lock_guard<std::mutex> guard(lock);
    int got = dev ? hid_read_timeout(dev.Get(), buffer.data(), buffer.size(), timeout_ms) : -1;
    // A result of 0 is a time-out in hidapi, so it counts as no report here.
    if(got <= 0)
    {
        return std::nullopt;
    }
    buffer.resize(std::min<std::size_t>(static_cast<std::size_t>(got), length));
    return buffer;
}

std::string MSIHidLink::SerialString()
{
    std::lock_guard<std::mutex> guard(lock);
    return HidReadString(dev.Get(), hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

std::string MSIHidLink::ManufacturerString()
{
    std::lock_guard<std::mutex> guard(lock);
    return HidReadString(dev.Get(), hid_get_manufacturer_string, STRING_MAX_CHARS);
}

std::string MSIHidLink::ProductString()
{
    std::lock_guard<std::mutex> guard(lock);
    return HidReadString(dev.Get(), hid_get_product_string, STRING_MAX_CHARS);
}
