#include "HoltekA070Controller.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 8;
constexpr uint8_t     REPORT_ID   = 0x07;

enum Command : uint8_t
{
    CMD_COLOR = 0x0A,
    CMD_MODE  = 0x0B,
};
constexpr uint8_t MODE_SUBCOMMAND = 0x01;    // meaning unknown; the mouse wants it
}

HoltekA070Controller::HoltekA070Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HoltekA070Controller")
{
}

void HoltekA070Controller::SendCustomColor(uint8_t red, uint8_t green, uint8_t blue)
{
    const std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_COLOR, 0x00, red, green, blue};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void HoltekA070Controller::SendMode(uint8_t mode)
{
    const std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_MODE, MODE_SUBCOMMAND, mode};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
