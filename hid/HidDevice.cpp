#include "HidDevice.h"

#include "StringUtils.h"

#include <cstring>
#include <stdexcept>
#include <vector>

bool HidSendReportWith(HidReportSender send, hid_device* dev, const uint8_t* data, size_t data_size,
                       size_t report_size)
{
    if(!send || !dev || report_size == 0 || data_size > report_size || (data_size > 0 && !data))
    {
        return false;
    }
    std::vector<unsigned char> report(report_size, 0);
    if(data_size > 0)
    {
        memcpy(report.data(), data, data_size);
    }
    int sent = send(dev, report.data(), report.size());
    return sent >= 0 && static_cast<uint64_t>(sent) == report_size;
}

bool HidSendReport(hid_device* dev, HidReportKind kind, const uint8_t* data, size_t data_size, size_t report_size)
{
    return HidSendReportWith(kind == HidReportKind::Feature ? hid_send_feature_report : hid_write, dev, data,
                             data_size, report_size);
}

std::string HidReadString(hid_device* dev, HidStringGetter getter, size_t max_chars)
{
    if(!dev || !getter || max_chars == 0)
    {
        return "";
    }
    std::vector<wchar_t> buffer(max_chars + 1, L'\0');
    if(getter(dev, buffer.data(), max_chars) < 0)
    {
        return "";
    }
    buffer[max_chars] = L'\0';
    return HidText(buffer.data());
}

std::string HidText(const wchar_t* text)
{
    if(!text)
    {
        return "";
    }
    try
    {
        return WideCStringToUTF8(text);
    }
    catch(const std::range_error&)
    {
        return "";
    }
}
