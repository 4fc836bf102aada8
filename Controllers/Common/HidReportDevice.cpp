#include "HidReportDevice.h"

#include "LogManager.h"

#include <vector>

namespace
{
constexpr std::size_t SERIAL_MAX_CHARS = 128;
}

HidReportDevice::HidReportDevice(hid_device* handle, std::string path, std::string log_name,
                                 const hidapi_wrapper& wrapper)
    : wrapper(wrapper), handle(handle), path(std::move(path)), log_name(std::move(log_name))
{
}

HidReportDevice::~HidReportDevice()
{
    if(handle && wrapper.hid_close)
    {
        wrapper.hid_close(handle);
    }
}

bool HidReportDevice::Send(HidReportKind kind, std::span<const uint8_t> data, std::size_t report_size)
{
    auto send = kind == HidReportKind::Feature ? wrapper.hid_send_feature_report : wrapper.hid_write;
    // Refused before the lock and without a log: a null handle fails quietly.
    if(!handle || !send || report_size == 0 || data.size() > report_size)
    {
        return false;
    }

    std::lock_guard<std::mutex> lock(mutex);
    bool ok = HidSendReportWith(send, handle, data.data(), data.size(), report_size);
    if(!ok && !failure_logged)
    {
        if(failure_logger)
        {
            failure_logger(data);
        }
        else
        {
            const wchar_t* error = wrapper.hid_error ? wrapper.hid_error(handle) : nullptr;
            LOG_ERROR("[%s] Failure to send report (%ls)!", log_name.c_str(), error ? error : L"");
        }
    }
    failure_logged = !ok;
    return ok;
}

bool HidReportDevice::SendCommand(std::initializer_list<uint8_t> command, std::size_t report_size)
{
    std::vector<uint8_t> report(1, 0x00);
    report.insert(report.end(), command.begin(), command.end());
    return Send(HidReportKind::Output, report, report_size);
}

int HidReportDevice::Read(uint8_t* data, std::size_t size, int timeout_ms)
{
    if(!handle)
    {
        return -1;
    }
    std::lock_guard<std::mutex> lock(mutex);
    return hid_read_timeout(handle, data, size, timeout_ms);
}

void HidReportDevice::Drain(std::size_t report_size, int max_reports)
{
    std::vector<uint8_t> buffer(report_size);
    for(int i = 0; i < max_reports && Read(buffer.data(), buffer.size(), 0) > 0; i++)
    {
    }
}

int HidReportDevice::GetFeature(uint8_t* data, std::size_t size)
{
    if(!handle || !wrapper.hid_get_feature_report)
    {
        return -1;
    }
    std::lock_guard<std::mutex> lock(mutex);
    return wrapper.hid_get_feature_report(handle, data, size);
}

void HidReportDevice::SetFailureLogger(FailureLogger logger)
{
    std::lock_guard<std::mutex> lock(mutex);
    failure_logger = std::move(logger);
}

std::string HidReportDevice::SerialString()
{
    if(!handle || !wrapper.hid_get_serial_number_string)
    {
        return "";
    }
    return ReadString(wrapper.hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

std::string HidReportDevice::ReadString(HidStringGetter getter, std::size_t max_chars)
{
    std::lock_guard<std::mutex> lock(mutex);
    return HidReadString(handle, getter, max_chars);
}

std::string HidReportDevice::Location() const
{
    return "HID: " + path;
}

const std::string& HidReportDevice::Path() const
{
    return path;
}

hid_device* HidReportDevice::Handle() const
{
    return handle;
}
