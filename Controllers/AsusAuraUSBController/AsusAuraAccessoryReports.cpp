/*
 * Offers the building blocks of accessory reports as free functions that keep no state. A caller
 * makes a zeroed report, lets the Put functions fill in the colours and sends it itself;
 * RequestVersion is the exception, as it both sends and reads through the device it is given.
 */
#include "AsusAuraAccessoryReports.h"

#include <algorithm>

namespace AuraAccessory
{
Report MakeReport(uint8_t report_id, uint8_t command)
{
    Report report{};
    report[0] = report_id;
    report[1] = command;
    return report;
}

// Writes only the LED entries, so the other fields of the report remain the caller's job. Entries
// are four bytes apart, which puts the one for k = 3 twelve bytes after the offset.
void PutDirectLEDs(Report& report, std::span<const rgb_color> colors)
{
    std::size_t count = std::min(colors.size(), DIRECT_LEDS_PER_REPORT);
    for(std::size_t k = 0; k < count; k++)
    {
        uint8_t* entry = report.data() + DIRECT_LEDS_OFFSET + 4 * k;
        entry[0]       = 0x00;
        entry[1]       = static_cast<uint8_t>(RGBGetRValue(colors[k]));
        entry[2]       = static_cast<uint8_t>(RGBGetGValue(colors[k]));
        entry[3]       = static_cast<uint8_t>(RGBGetBValue(colors[k]));
    }
}

void PutEffectColors(Report& report, std::span<const rgb_color> colors)
{
    // The division rounds down, so a triple that would cross the end of the report is left out.
    std::size_t count = std::min(colors.size(), (REPORT_SIZE - EFFECT_COLORS_OFFSET) / 3);
    for(std::size_t j = 0; j < count; j++)
    {
        uint8_t* triple = report.data() + EFFECT_COLORS_OFFSET + 3 * j;
        triple[0]       = static_cast<uint8_t>(RGBGetRValue(colors[j]));
        triple[1]       = static_cast<uint8_t>(RGBGetGValue(colors[j]));
        triple[2]       = static_cast<uint8_t>(RGBGetBValue(colors[j]));
    }
}

// A failed send, a read error and a reply shorter than `needed` all give nullopt. In a reply that
// is long enough but does not fill the report, the rest stays zero.
std::optional<Report> RequestVersion(HidReportDevice& dev, uint8_t report_id, std::size_t needed)
{
    Report request = MakeReport(report_id, CMD_VERSION);
    if(!dev.Send(HidReportKind::Output, request, REPORT_SIZE))
    {
        return std::nullopt;
    }
    Report reply{};
    int    got = dev.Read(reply.data(), reply.size(), VERSION_READ_TIMEOUT_MS);
    // Without the sign test first, the cast would turn an error into a very large length.
    if(got < 0 || static_cast<std::size_t>(got) < needed)
    {
        return std::nullopt;
    }
    return reply;
}
}
