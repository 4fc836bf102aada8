#pragma once

// Golden traffic lines and small helpers of the SteelSeries mouse, headset
// and mat tests.

#include "AdapterHelpers.h"
#include "HexBytes.h"
#include "RGBController.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint16_t STEELSERIES_TEST_VID = 0x1038;

// A traffic line of a report of `size` bytes with `bytes` at their offsets.
inline std::string SteelSeriesLine(const char* kind, size_t size, const std::map<size_t, uint8_t>& bytes)
{
    std::vector<uint8_t> r(size, 0);
    for(const auto& [at, value] : bytes)
    {
        r[at] = value;
    }
    return TrafficLine(kind, r, size);
}

inline std::string SteelSeriesOut(const std::string& hex, size_t size)
{
    return TrafficLine("output", Bytes(hex), size);
}

inline std::string SteelSeriesFeature(const std::string& hex, size_t size)
{
    return TrafficLine("feature", Bytes(hex), size);
}

inline void SelectModeNamed(RGBController& d, const char* name)
{
    d.SetActiveMode(ModeIndexOrFail(d, name));
}
