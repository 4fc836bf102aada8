#include "HyperXAlloyOriginsController.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t     HEADER_COMMAND   = 0x04;
constexpr uint8_t     HEADER_SUBCOMMAND = 0xF2;
constexpr std::size_t HEADER_COUNT_BYTE = 9;
constexpr uint8_t     SLOT_MARKER      = 0x81;

constexpr std::size_t ORIGINS_REPORTS  = 9;
constexpr std::size_t COMPACT_REPORTS  = 5;

// Slots of the full-size board that carry no key, each counted after the ones before it.
constexpr std::array<std::size_t, 19> ORIGINS_BLANK_SLOTS = {23, 29, 41, 47, 59, 70, 71, 87, 88, 93,
                                                              99, 100, 102, 108, 113, 114, 120, 123, 124};
}

HyperXOriginsUpload::HyperXOriginsUpload(hid_device* handle, const char* path, std::string name)
    : dev(handle, path ? path : "", "HyperXAlloyOrigins"), name(std::move(name))
{
}

void HyperXOriginsUpload::SendDirectPacket(const rgb_color* colors, std::size_t count)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    count = std::min(count, SLOTS_PER_REPORT);
    for(std::size_t j = 0; j < count; j++)
    {
        report[1 + 4 * j] = SLOT_MARKER;
        report[2 + 4 * j] = static_cast<uint8_t>(RGBGetRValue(colors[j]));
        report[3 + 4 * j] = static_cast<uint8_t>(RGBGetGValue(colors[j]));
        report[4 + 4 * j] = static_cast<uint8_t>(RGBGetBValue(colors[j]));
    }
    if(count == 0)
    {
        report[1] = SLOT_MARKER;
    }
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void HyperXOriginsUpload::SendUpload(const std::vector<rgb_color>& slots, std::size_t reports)
{
    std::array<uint8_t, REPORT_SIZE> header{};
    header[1]                 = HEADER_COMMAND;
    header[2]                 = HEADER_SUBCOMMAND;
    header[HEADER_COUNT_BYTE] = static_cast<uint8_t>(reports);
    dev.Send(HidReportKind::Feature, header, REPORT_SIZE);

    std::size_t next = 0;
    for(std::size_t r = 0; r < reports; r++)
    {
        const std::size_t left = slots.size() - next;
        const std::size_t take = std::min(left, SLOTS_PER_REPORT);
        SendDirectPacket(slots.data() + next, take);
        next += take;
    }
}

void HyperXAlloyOriginsController::SetLEDsDirect(std::vector<rgb_color> colors)
{
    for(std::size_t pos : ORIGINS_BLANK_SLOTS)
    {
        colors.insert(colors.begin() + static_cast<std::ptrdiff_t>(std::min(pos, colors.size())), 0);
    }
    SendUpload(colors, ORIGINS_REPORTS);
}

void HyperXAlloyOrigins60and65Controller::SetLEDsDirect(std::vector<rgb_color> colors)
{
    SendUpload(colors, COMPACT_REPORTS);
}
