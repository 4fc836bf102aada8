#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

// Pump head of a liquid cooler with an inner and an outer light ring. Every
// change goes out as one 64-byte report naming a hardware mode and up to
// four colours.
class LianLiGAIITrinityController
{
public:
    static constexpr std::size_t REPORT_SIZE     = 64;
    // How long each firmware reply is awaited; a silent cooler must not stall detection.
    static constexpr int         READ_TIMEOUT_MS = 1000;
    // The version text is cut to this many characters.
    static constexpr std::size_t MAX_VERSION_CHARS = 100;

    LianLiGAIITrinityController(hid_device* handle, const char* path);

    // (serial, version). The version is empty unless both firmware replies came.
    std::pair<std::string, std::string> ReadSerialAndVersion();
    std::string GetLocation() const { return dev.Location(); }

    // Mode values 1-15; any other sends nothing. Only the colours the mode
    // uses are taken (missing ones are black).
    void SendModeReport(uint8_t mode_value, uint8_t brightness, uint8_t speed, uint8_t direction_left,
                        std::span<const rgb_color> colours);

private:
    std::optional<std::string> ReadFirmwareText();

    HidReportDevice dev;
};

// The text of one firmware reply: from byte 6 up to the first NUL, byte 63
// counting as one; empty when the reply is shorter than that.
std::string ParseGAIITrinityFirmwareText(const uint8_t* reply, std::size_t length);
