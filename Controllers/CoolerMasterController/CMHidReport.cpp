#include "CMHidReport.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::size_t FRAME_NEXT_DATA = 2;
constexpr uint8_t     FRAME_LAST      = 0x80;
}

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

void Send(HidReportDevice& dev, std::span<const uint8_t> bytes)
{
    dev.Send(HidReportKind::Output, bytes, REPORT_SIZE);
}

void Exchange(HidReportDevice& dev, Report& report)
{
    Send(dev, report);
    ReadReply(dev, report);
}

int ReadReply(HidReportDevice& dev, Report& report)
{
    return dev.Read(report.data(), report.size(), REPLY_TIMEOUT_MS);
}

void SendDirectFrame(HidReportDevice& dev, std::span<const uint8_t> header, const rgb_color* colors, uint32_t count)
{
    if(!colors || header.size() > REPORT_SIZE - FRAME_NEXT_DATA)
    {
        return;
    }
    std::vector<uint8_t> data(3 * static_cast<std::size_t>(count));
    for(uint32_t i = 0; i < count; i++)
    {
        PutRGB(data.data() + 3 * static_cast<std::size_t>(i), colors[i]);
    }

    Report report{};
    std::copy(header.begin(), header.end(), report.begin() + FRAME_NEXT_DATA);
    std::size_t at       = FRAME_NEXT_DATA + header.size();
    std::size_t sent     = 0;
    uint8_t     sequence = 0;
    while(sent < data.size())
    {
        std::size_t n = std::min(REPORT_SIZE - at, data.size() - sent);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(sent), n, report.begin() + static_cast<std::ptrdiff_t>(at));
        sent += n;
        report[1] = static_cast<uint8_t>(sequence | (sent == data.size() ? FRAME_LAST : 0));
        Send(dev, report);

        report.fill(0);
        at = FRAME_NEXT_DATA;
        sequence++;
    }
}
}
