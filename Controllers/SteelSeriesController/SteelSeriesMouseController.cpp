/*
 * Stores the lighting with one short output report and asks for the firmware version over the
 * two-way path. The query sends a feature report, then reads input reports into the same buffer
 * until one begins with the command byte, and cuts the text out of that one.
 */
#include "SteelSeriesMouseController.h"

#include "LogManager.h"

#include <cstring>

namespace
{
constexpr std::size_t SAVE_REPORT_SIZE    = 10;
constexpr uint8_t     VERSION_COMMAND     = 0x90;
constexpr std::size_t VERSION_TEXT_OFFSET = 1;
constexpr std::size_t VERSION_TEXT_MAX    = 16;
}

void SteelSeriesMouseController::Save()
{
    Write(SteelSeriesReport(SAVE_REPORT_SIZE, {{1, 0x09}}));
}

std::string SteelSeriesMouseController::QueryAeroxVersion(std::size_t size, const std::string& log_name)
{
    // The command sits at byte 1, so byte 0 starts as zero and the request left in the buffer
    // cannot pass for an answer. The log line reads up to byte 10 and the text scan up to byte 16,
    // so `size` must be at least 17.
    std::vector<uint8_t> buffer = SteelSeriesReport(size, {{1, VERSION_COMMAND}});
    Feature(buffer);

    bool answered = false;
    for(int attempt = 0; attempt < VERSION_READS_MAX && !answered; attempt++)
    {
        int got = Read(buffer, VERSION_READ_TIMEOUT_MS);
        LOG_DEBUG("[%s] Reading version buffer: Bytes Read %d Buffer %02X %02X %02X %02X %02X %02X %02X %02X %02X "
                  "%02X %02X",
                  log_name.c_str(), got, buffer[0], buffer[1], buffer[2], buffer[3], buffer[4], buffer[5],
                  buffer[6], buffer[7], buffer[8], buffer[9], buffer[10]);
        answered = buffer[0] == VERSION_COMMAND;
        // A time-out or failure ends the query at once, while an unrelated report uses up one
        // attempt and reading goes on.
        if(got <= 0 && !answered)
        {
            break;
        }
    }
    if(!answered)
    {
        LOG_DEBUG("[%s] Unable to get version: giving up!", log_name.c_str());
        return "";
    }

    const char* text = reinterpret_cast<const char*>(buffer.data() + VERSION_TEXT_OFFSET);
    std::string version(text, strnlen(text, VERSION_TEXT_MAX));
    LOG_DEBUG("[%s] Version: %s as string %s", log_name.c_str(), version.c_str(), version.c_str());
    return version;
}
