#pragma once

// The fixed HID++ reports of the per-model drivers: report id, device index,
// feature index and function byte, fixed per model, then the payload.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t LOGITECH_LONG_REPORT_SIZE = 20;
constexpr uint8_t     LOGITECH_LONG_REPORT_ID   = 0x11;
// The device index of a device on its own cable.
constexpr uint8_t     LOGITECH_CABLED_DEVICE    = 0xFF;

using LogitechLongReport = std::array<uint8_t, LOGITECH_LONG_REPORT_SIZE>;

// A long report with its header filled and zeros after.
inline LogitechLongReport LogitechLongReportFor(uint8_t device_index, uint8_t feature, uint8_t function)
{
    LogitechLongReport report = {};
    report[0]                 = LOGITECH_LONG_REPORT_ID;
    report[1]                 = device_index;
    report[2]                 = feature;
    report[3]                 = function;
    return report;
}

// An effect report's head: the zone at byte 4, the effect at 5 and its
// colour at 6-8.
inline LogitechLongReport LogitechEffectReportFor(uint8_t device_index, uint8_t feature, uint8_t function,
                                                  uint8_t zone, uint8_t effect, uint8_t red, uint8_t green,
                                                  uint8_t blue)
{
    LogitechLongReport report = LogitechLongReportFor(device_index, feature, function);
    report[4]                 = zone;
    report[5]                 = effect;
    report[6]                 = red;
    report[7]                 = green;
    report[8]                 = blue;
    return report;
}
