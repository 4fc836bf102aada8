#pragma once

// What the Throne stands and the Balteus mats share: 65-byte output reports
// with the effect, direct-colour, save and version commands at the same
// places, and a version request answered by one input report.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace AuraAccessory
{
constexpr std::size_t REPORT_SIZE = 65;

// A version reply that does not come within this long counts as none.
constexpr int VERSION_READ_TIMEOUT_MS = 500;

enum Command : uint8_t
{
    CMD_VERSION = 0x12,
    CMD_SAVE    = 0x50,
    CMD_EFFECT  = 0x51,
    CMD_DIRECT  = 0xC0,
};

// The second byte of every effect and direct report; its meaning is unknown.
constexpr uint8_t EFFECT_SUBCOMMAND = 0x28;
constexpr uint8_t DIRECT_SUBCOMMAND = 0x81;

// First colour byte of the effect report (red, green, blue per colour).
constexpr std::size_t EFFECT_COLORS_OFFSET = 10;
// First byte of the direct report's four-byte LED entries (0, red, green, blue).
constexpr std::size_t DIRECT_LEDS_OFFSET   = 5;
// Whole four-byte entries that fit in one direct report.
constexpr std::size_t DIRECT_LEDS_PER_REPORT = (REPORT_SIZE - DIRECT_LEDS_OFFSET) / 4;

using Report = std::array<uint8_t, REPORT_SIZE>;

// A zeroed report with the report id and the command in bytes 0 and 1.
Report MakeReport(uint8_t report_id, uint8_t command);

// Up to 15 LEDs as four-byte entries from byte 5: 0, red, green, blue.
void PutDirectLEDs(Report& report, std::span<const rgb_color> colors);

// Colour triples from byte 10, as many as fit the report.
void PutEffectColors(Report& report, std::span<const rgb_color> colors);

// Writes the version request and waits, bounded, for the reply. Nothing when
// the request fails or the reply is shorter than `needed` bytes.
std::optional<Report> RequestVersion(HidReportDevice& dev, uint8_t report_id, std::size_t needed);
}
