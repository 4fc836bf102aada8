#include "ElgatoStreamDeckController.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t REPORT_ID     = 0x02;
constexpr uint8_t CMD_KEY_IMAGE = 0x07;
constexpr uint8_t LAST_PAGE     = 0x01;
}

ElgatoStreamDeckController::ElgatoStreamDeckController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "ElgatoStreamDeckController")
{
}

void ElgatoStreamDeckController::SendKeyImages(const std::vector<std::vector<uint8_t>>& images)
{
    const std::size_t keys = std::min(images.size(), KEY_COUNT);
    for(std::size_t k = 0; k < keys; k++)
    {
        const std::vector<uint8_t>&      image = images[k];
        std::array<uint8_t, REPORT_SIZE> report = {};
        const std::size_t                length = image.size();
        report[0] = REPORT_ID;
        report[1] = CMD_KEY_IMAGE;
        report[2] = static_cast<uint8_t>(k);
        report[3] = LAST_PAGE;
        report[4] = static_cast<uint8_t>(length & 0xFF);
        report[5] = static_cast<uint8_t>((length >> 8) & 0xFF);
        // Page number 0 in bytes 6-7: a key's picture always fits one page.
        std::copy_n(image.begin(), std::min(length, PAGE_BYTES), report.begin() + HEADER_SIZE);
        dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    }
}
