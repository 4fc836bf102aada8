#include "GameSirController.h"

#include <array>
#include <numeric>

namespace
{
constexpr std::size_t REPORT_SIZE    = 65;
constexpr std::size_t CHECKSUM_INDEX = 10;
}

GameSirController::GameSirController(hid_device* handle, const char* path)
    : HidFamilyController(handle, path, "GameSir Nova 2 Lite", "GameSirController")
{
}

bool GameSirController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    // Bytes 1-5 select the light command; their single meanings are unknown.
    std::array<uint8_t, CHECKSUM_INDEX + 1> report = {0x00, 0x05, 0x08, 0x0A, 0x01, 0x03, red, green, blue, 0x00};
    report[CHECKSUM_INDEX] = static_cast<uint8_t>(std::accumulate(report.begin() + 1, report.begin() + CHECKSUM_INDEX, 0u));
    return dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
