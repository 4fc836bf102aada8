#include "CMHidReport.h"

namespace CMHid
{
std::string ReadName(HidReportDevice& dev)
{
    return dev.ReadString(hid_get_manufacturer_string, STRING_MAX_CHARS) + " "
         + dev.ReadString(hid_get_product_string, STRING_MAX_CHARS);
}

std::string ReadSerial(HidReportDevice& dev)
{
    return dev.ReadString(hid_get_serial_number_string, STRING_MAX_CHARS);
}

void Exchange(HidReportDevice& dev, Report& report)
{
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    ReadReply(dev, report);
}

void ReadReply(HidReportDevice& dev, Report& report)
{
    dev.Read(report.data(), report.size(), REPLY_TIMEOUT_MS);
}
}
