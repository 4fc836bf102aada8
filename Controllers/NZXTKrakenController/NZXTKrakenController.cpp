/*
 * Builds the cooler's lighting reports and reads its firmware version from a status report. The
 * constructor waits for one status report; later lighting calls each fill a zeroed 64-byte buffer
 * and send it without reading anything back. Effects with several colours need one call per
 * colour, told apart by the colour set number.
 */
#include "NZXTKrakenController.h"

#include "LogManager.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE       = 64;
constexpr uint8_t     LIGHTING_ID       = 0x02;
constexpr uint8_t     LIGHTING_CMD      = 0x4C;
constexpr std::size_t COLORS_OFFSET     = 5;

// Status report bytes: major, a big-endian minor word, patch.
constexpr std::size_t FIRMWARE_MAJOR    = 11;
constexpr std::size_t FIRMWARE_MINOR    = 12;
constexpr std::size_t FIRMWARE_PATCH    = 14;

// The cooler streams status reports on its own; a silent one gives up the
// wait after this.
constexpr int         STATUS_TIMEOUT_MS = 1000;

// Nine colours of three bytes after the five header bytes end exactly at 32, so a larger
// MAX_COLORS fails to compile.
static_assert(COLORS_OFFSET + 3 * NZXTKrakenController::MAX_COLORS <= 32);
}

std::optional<std::string> ParseNZXTKrakenFirmware(const uint8_t* data, std::size_t size)
{
    // The patch byte has the highest index read, so 15 bytes are the least that will do.
    if(!data || size <= FIRMWARE_PATCH)
    {
        return std::nullopt;
    }
    // Bytes 0x01 0x02 give 1 * 256 + 2 = 258.
    unsigned minor = data[FIRMWARE_MINOR] * 256u + data[FIRMWARE_MINOR + 1];
    return std::to_string(data[FIRMWARE_MAJOR]) + "." + std::to_string(minor) + "." + std::to_string(data[FIRMWARE_PATCH]);
}

NZXTKrakenController::NZXTKrakenController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "NZXTKrakenController")
{
    UpdateStatus();
}

void NZXTKrakenController::UpdateStatus()
{
    std::array<uint8_t, REPORT_SIZE> report = {};
    int                              read   = dev.Read(report.data(), report.size(), STATUS_TIMEOUT_MS);
    // Zero or a negative result must not reach the cast, where -1 would become a huge size.
    std::optional<std::string>       parsed = read > 0 ? ParseNZXTKrakenFirmware(report.data(), static_cast<std::size_t>(read)) : std::nullopt;
    if(!parsed)
    {
        LOG_WARNING("[NZXTKrakenController] No status report from %s", dev.Path().c_str());
        // The version keeps its former value, which is empty during construction.
        return;
    }
    firmware_version = *parsed;
}

void NZXTKrakenController::SendUpdate(uint8_t channel, uint8_t mode, bool direction, uint8_t speed, uint8_t color_set,
                                      const std::vector<rgb_color>& colors)
{
    std::array<uint8_t, REPORT_SIZE> report = {};
    report[0] = LIGHTING_ID;
    report[1] = LIGHTING_CMD;
    // Direction is bit 4 and the channel the low four bits: the ring with direction set gives
    // 0x12.
    report[2] = static_cast<uint8_t>(((direction ? 1 : 0) << 4) | (channel & 0x0F));
    report[3] = mode;
    // Colour set in the top three bits, speed in the low five: set 2 at speed 3 gives 0x43. Sets
    // past 7 would lose their high bits in the cast.
    report[4] = static_cast<uint8_t>((color_set << 5) | (speed & 0x1F));

    std::size_t count = std::min(colors.size(), MAX_COLORS);
    for(std::size_t i = 0; i < count; i++)
    {
        uint8_t* at = &report[COLORS_OFFSET + 3 * i];
        uint8_t  r  = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        uint8_t  g  = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        uint8_t  b  = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        // The logo's colour goes out green first: only the ring channel takes
        // its first colour as red, green, blue.
        bool logo_first = i == 0 && channel != CHANNEL_RING;
        at[0] = logo_first ? g : r;
        at[1] = logo_first ? r : g;
        at[2] = b;
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
