#pragma once

// Register 0x38 of both MSI register maps: speed 0, 1, 2 as codes 4, 2, 1.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

constexpr uint8_t MSI_GPU_SPEED_CODES[] = {4, 2, 1};

// A speed beyond the table takes its last code.
inline uint8_t MSIGPUSpeedCode(uint32_t speed)
{
    return MSI_GPU_SPEED_CODES[std::min<size_t>(speed, std::size(MSI_GPU_SPEED_CODES) - 1)];
}

// The speed of a code; 0 for a code not in the table.
inline uint32_t MSIGPUSpeedOfCode(uint8_t code)
{
    const uint8_t* found = std::find(std::begin(MSI_GPU_SPEED_CODES), std::end(MSI_GPU_SPEED_CODES), code);
    return found == std::end(MSI_GPU_SPEED_CODES) ? 0 : static_cast<uint32_t>(found - std::begin(MSI_GPU_SPEED_CODES));
}
