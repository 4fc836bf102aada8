#pragma once

// Keyboards without a fixed USB identity, listed by the user in a settings
// section {"devices": [{"name", "usb_vid", "usb_pid"}]} with the ids as
// hexadecimal texts: one HID detector per entry on the raw HID interface.

#include "DetectionManager.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr int QMK_RAW_USAGE_PAGE = 0xFF60;
constexpr int QMK_RAW_USAGE      = 0x61;

// A hexadecimal id: leading blanks, a sign and "0x" accepted, digits up to
// the first other character, low 16 bits kept. Nothing when there is no digit
// or the number does not fit 64 bits.
std::optional<uint16_t> ParseQMKHexId(const std::string& text);

// Registers a detector per well-formed entry of `section`; a malformed entry
// (or a "devices" that is no array) is skipped with a warning.
void RegisterListedQMKKeyboards(const char* section, HIDDeviceDetectorFunction detect, int interface);
