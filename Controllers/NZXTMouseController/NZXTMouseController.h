#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A mouse with six RGB LEDs (three left, three right), written in one
// 64-byte output report. The firmware version is read once on creation.
class NZXTMouseController : public HidFamilyController
{
public:
    static constexpr std::size_t LED_COUNT = 6;

    NZXTMouseController(hid_device* handle, const char* path, std::string name);

    std::string GetFirmwareVersion() const { return firmware_version; }

    // Device colours 0 to 5: Left 0-2, then Right 0-2. Missing ones are black.
    void SetLEDs(const std::vector<rgb_color>& colors);

    // "a.b.c" from a version answer, nothing for any other report.
    static std::optional<std::string> ParseVersion(std::span<const uint8_t> report);

private:
    void ReadFirmwareVersion();

    std::string firmware_version;
};
