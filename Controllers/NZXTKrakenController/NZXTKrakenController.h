#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The firmware version from a status report; nothing when the report is too
// short to hold it.
std::optional<std::string> ParseNZXTKrakenFirmware(const uint8_t* data, std::size_t size);

// The NZXT Kraken X2 and M2 coolers: a logo LED and a ring, one 64-byte
// lighting report per channel and colour set.
class NZXTKrakenController : public HidFamilyController
{
public:
    enum Channel : uint8_t
    {
        CHANNEL_BOTH = 0,    // logo and ring together
        CHANNEL_LOGO = 1,
        CHANNEL_RING = 2,
    };

    // A lighting report has room for this many colours.
    static constexpr std::size_t MAX_COLORS = 9;

    // Reads one status report for the firmware version.
    NZXTKrakenController(hid_device* handle, const char* path, std::string name);

    std::string GetFirmwareVersion() const { return firmware_version; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return GetSerialString(); }

    void UpdateStatus();

    // One lighting report; colours past MAX_COLORS are not sent.
    void SendUpdate(uint8_t channel, uint8_t mode, bool direction, uint8_t speed, uint8_t color_set,
                    const std::vector<rgb_color>& colors);

private:
    std::string firmware_version;
};
