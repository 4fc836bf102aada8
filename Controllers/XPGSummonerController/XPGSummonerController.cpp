#include "XPGSummonerController.h"

#include "Clock.h"

#include <algorithm>

namespace
{
constexpr std::size_t REPORT_SIZE       = 265;
constexpr std::size_t HEADER_SIZE       = 6;
constexpr std::size_t FIRST_CHUNK_BYTES = 256;
constexpr long long   REPORT_PAUSE_MS   = 2;
// Report id 0x07; 0xEA starts the keyboard, 0xA3 0x08 carries colours (the
// keyboard's own codes).
constexpr uint8_t     REPORT_ID         = 0x07;
constexpr uint8_t     CMD_INIT          = 0xEA;
constexpr uint8_t     CMD_COLORS        = 0xA3;
constexpr uint8_t     COLORS_ARG        = 0x08;
}

XPGSummonerController::XPGSummonerController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "XPGSummonerController")
{
    const std::array<uint8_t, 2> init = {REPORT_ID, CMD_INIT};
    dev.Send(HidReportKind::Output, init, REPORT_SIZE);
    Clock::SleepMs(REPORT_PAUSE_MS);
}

// Image bytes 0-255 go in report 0, the rest in report 1; the index is two
// bytes, low first.
void XPGSummonerController::SetLEDs(const SlotImage& image)
{
    for(uint8_t index = 0; index < 2; index++)
    {
        std::array<uint8_t, REPORT_SIZE> report{};
        report[0] = REPORT_ID;
        report[1] = CMD_COLORS;
        report[2] = COLORS_ARG;
        report[4] = index;
        const std::size_t first = index * FIRST_CHUNK_BYTES;
        const std::size_t count = std::min(FIRST_CHUNK_BYTES, image.size() - first);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(first), count, report.begin() + HEADER_SIZE);
        dev.Send(HidReportKind::Output, report, REPORT_SIZE);
        Clock::SleepMs(REPORT_PAUSE_MS);
    }
}
