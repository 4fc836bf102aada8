#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Report bytes as text for the laptop protocols' trace lines: two lower-case
// hex digits per byte, one blank between bytes.
std::string FormatHexBytes(const std::vector<uint8_t>& bytes);
