/*
 * Builds the hub's name from its HID strings and runs the start exchange that opens each Riing
 * protocol object's constructor.
 */
#include "ThermaltakeRiingCommon.h"

#include "Controllers/Common/HidReportDevice.h"

#include <vector>

namespace ThermaltakeRiing
{
namespace
{
constexpr std::size_t NAME_MAX_CHARS = 255;
}

std::string ReadHubName(HidReportDevice& dev)
{
    return dev.ReadString(hid_get_manufacturer_string, NAME_MAX_CHARS) + " "
         + dev.ReadString(hid_get_product_string, NAME_MAX_CHARS);
}

void SendStart(HidReportDevice& dev, std::size_t report_size, int timeout_ms)
{
    std::vector<uint8_t> reply(report_size, 0);
    dev.Send(HidReportKind::Output, CMD_START, report_size);
    // The result is ignored, so a silent hub does not stop the construction.
    dev.Read(reply.data(), reply.size(), timeout_ms);
}
}
