/*
 * Assembles the mouse's feature reports from short byte lists and sends them through one helper.
 * Construction already talks to the mouse with a start-up write and an apply. After that, callers
 * send a colour or mode report and must follow it with SendApply themselves.
 */
#include "RedragonMouseController.h"

#include <vector>

namespace
{
constexpr std::size_t REPORT_SIZE = 16;
constexpr uint8_t     REPORT_ID   = 0x02;

constexpr uint8_t CMD_WRITE = 0xF3;
constexpr uint8_t CMD_APPLY = 0xF1;
// The write's target: 0x2C 0x00 at start-up; 0x49 0x04 for lighting.
constexpr uint8_t STARTUP_TARGET[]  = {0x2C, 0x00};
constexpr uint8_t LIGHTING_TARGET[] = {0x49, 0x04};
// What a lighting write carries.
constexpr uint8_t LIGHTING_COLOR    = 0x03;
constexpr uint8_t LIGHTING_MODE     = 0x06;
// Byte 11 of the mode report; its meaning is not known.
constexpr uint8_t MODE_BYTE11       = 0x01;
}

RedragonMouseController::RedragonMouseController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "RedragonMouse")
{
    SendReport({REPORT_ID, CMD_WRITE, STARTUP_TARGET[0], STARTUP_TARGET[1], 0x01});
    SendApply();
}

bool RedragonMouseController::SendColor(uint8_t red, uint8_t green, uint8_t blue)
{
    // Red, green and blue sit at bytes 8 to 10, the same place as in the mode report.
    return SendReport({REPORT_ID, CMD_WRITE, LIGHTING_TARGET[0], LIGHTING_TARGET[1], LIGHTING_COLOR, 0x00, 0x00,
                       0x00, red, green, blue});
}

bool RedragonMouseController::SendMode(uint8_t mode_value, uint8_t option, uint8_t red, uint8_t green, uint8_t blue)
{
    // The option goes in byte 12 and the mode value in byte 13, behind the colour.
    return SendReport({REPORT_ID, CMD_WRITE, LIGHTING_TARGET[0], LIGHTING_TARGET[1], LIGHTING_MODE, 0x00, 0x00, 0x00,
                       red, green, blue, MODE_BYTE11, option, mode_value});
}

bool RedragonMouseController::SendApply()
{
    return SendReport({REPORT_ID, CMD_APPLY, 0x02, 0x04});
}

bool RedragonMouseController::SendReport(std::initializer_list<uint8_t> bytes)
{
    const std::vector<uint8_t> report(bytes);
    // The lists hold only 4 to 14 bytes, so the full report size is passed separately.
    return dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
