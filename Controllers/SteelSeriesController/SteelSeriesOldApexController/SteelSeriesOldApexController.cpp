/*
 * Packs five 32-bit area words into a single output report, so one area cannot be changed without
 * sending the other four again.
 */
#include "SteelSeriesOldApexController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 33;
constexpr uint8_t     CMD_COLORS  = 0x07;
constexpr std::size_t AREA_OFFSET = 3;
}

SteelSeriesOldApexController::SteelSeriesOldApexController(hid_device* handle, steelseries_type type,
                                                           const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "SteelSeriesOldApex"), proto_type(type)
{
}

void SteelSeriesOldApexController::SetColors(uint32_t qwerty, uint32_t tenkey, uint32_t function_keys,
                                             uint32_t mx_keys, uint32_t logo)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[1]                      = CMD_COLORS;
    const uint32_t words[]         = {qwerty, tenkey, function_keys, mx_keys, logo};
    // Shifting makes the byte order independent of the host. The logo is word 4, so 0x08332211
    // goes to bytes 19 to 22 as 11 22 33 08; the bytes after that stay zero.
    for(std::size_t a = 0; a < std::size(words); a++)
    {
        for(std::size_t b = 0; b < 4; b++)
        {
            report[AREA_OFFSET + 4 * a + b] = static_cast<uint8_t>(words[a] >> (8 * b));
        }
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
