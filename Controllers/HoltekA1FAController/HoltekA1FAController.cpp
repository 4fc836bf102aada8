/*
 * Packs effect, speed and colour into one feature report and sends it; nothing is remembered
 * between calls, so the caller passes the full setting each time.
 */
#include "HoltekA1FAController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE    = 9;
constexpr uint8_t     REPORT_ID      = 0x00;
constexpr uint8_t     CMD_DATA       = 0x08;
constexpr uint8_t     RANDOM_COLOURS = 0x70;
}

HoltekA1FAController::HoltekA1FAController(const hidapi_wrapper& wrapper, hid_device* handle, const char* path,
                                           std::string name)
    : HidFamilyController(handle, path, std::move(name), "HoltekA1FAController", wrapper)
{
}

void HoltekA1FAController::SendData(uint8_t mode, uint8_t byte3, uint8_t speed, bool random, uint8_t red,
                                    uint8_t green, uint8_t blue)
{
    // Mode 0 with byte3 0x20, speed 3, random off and pure red goes out as 00 08 00 20 03 00 FF 00
    // 00.
    const std::array<uint8_t, REPORT_SIZE> report = {
        REPORT_ID, CMD_DATA, mode, byte3, speed, static_cast<uint8_t>(random ? RANDOM_COLOURS : 0x00), red, green, blue};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
