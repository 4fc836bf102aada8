#include "HidDevice.h"

#include <cstring>
#include <vector>

bool HidSendReport(hid_device* dev, HidReportKind kind, const uint8_t* data, size_t data_size, size_t report_size)
{
    if(!dev || report_size == 0 || data_size > report_size || (data_size > 0 && !data))
    {
        return false;
    }
    std::vector<unsigned char> report(report_size, 0);
    if(data_size > 0)
    {
        memcpy(report.data(), data, data_size);
    }
    int sent = (kind == HidReportKind::Feature) ? hid_send_feature_report(dev, report.data(), report.size())
                                                : hid_write(dev, report.data(), report.size());
    return sent >= 0 && static_cast<uint64_t>(sent) == report_size;
}
