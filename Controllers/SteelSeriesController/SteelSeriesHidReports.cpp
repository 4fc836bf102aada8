/*
 * Builds zero-padded reports, writes colour stops into them and asks a device for its version.
 */
#include "SteelSeriesHidReports.h"

std::vector<uint8_t> SteelSeriesReport(std::size_t size, std::initializer_list<std::pair<std::size_t, uint8_t>> bytes)
{
    std::vector<uint8_t> report(size, 0x00);
    for(const auto& [at, value] : bytes)
    {
        // Offsets past the end are dropped; for a repeated offset the last value wins.
        if(at < size)
        {
            report[at] = value;
        }
    }
    return report;
}

void PutSteelSeriesColorStops(std::vector<uint8_t>& report, std::size_t at, std::array<uint8_t, 3> base,
                              std::span<const SteelSeriesColorStop> stops)
{
    constexpr std::size_t STOP_SIZE = 4;
    if(at + STOP_SIZE > report.size())
    {
        return;
    }
    // The first four bytes hold the count and base colour. With 521 bytes and offset 37, room is
    // 480 / 4 = 120 stops; extra ones are cut off.
    const std::size_t room  = (report.size() - at - STOP_SIZE) / STOP_SIZE;
    const std::size_t count = stops.size() < room ? stops.size() : room;
    report[at]              = static_cast<uint8_t>(count);
    report[at + 1]          = base[0];
    report[at + 2]          = base[1];
    report[at + 3]          = base[2];
    for(std::size_t i = 0; i < count; i++)
    {
        uint8_t* stop = &report[at + STOP_SIZE * (i + 1)];
        stop[0]       = stops[i].red;
        stop[1]       = stops[i].green;
        stop[2]       = stops[i].blue;
        stop[3]       = stops[i].position;
    }
}

std::string SteelSeriesHidController::QueryShortVersion()
{
    constexpr std::size_t QUERY_SIZE  = 3;
    constexpr std::size_t ANSWER_SIZE = 2;
    Write(SteelSeriesReport(QUERY_SIZE, {{1, 0x10}}));

    std::vector<uint8_t> answer(ANSWER_SIZE, 0x00);
    // The cast keeps the comparison signed, so a negative result also counts as too short.
    if(Read(answer, VERSION_READ_TIMEOUT_MS) < static_cast<int>(ANSWER_SIZE))
    {
        return "";
    }
    // Low byte first: 0x02, 0x01 gives "258".
    return std::to_string(answer[0] | (answer[1] << 8));
}
