#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "RGBControllerTypes.h"

class RGBController;

// Segments split a zone's LEDs: a zone keeps at most one per LED. A segment's
// matrix map places the zone's LEDs; a sparse layout needs a few cells per
// LED, never more than this.
constexpr uint32_t RGBCONTROLLER_SEGMENT_CELLS_PER_LED = 4;

// Longest configuration text a change may leave on a device: real documents
// are a few kilobytes, and every description of the device carries it.
constexpr std::size_t RGBCONTROLLER_MAX_CONFIGURATION_BYTES = 64u << 10;

// Why a zone of `zone_leds` LEDs that holds `segments_held` segments cannot
// take `s`; empty when it can.
std::string SegmentRefusal(uint32_t zone_leds, std::size_t segments_held, const segment& s);

// False (with the reason) when the values would leave the device's
// configuration text past RGBCONTROLLER_MAX_CONFIGURATION_BYTES and longer
// than it is; zone -1 stands for the device's own settings.
bool ConfigurationFits(RGBController& controller, int zone_idx, const nlohmann::json& values, std::string* why = nullptr);

// What a configuration file keeps of a device, to tell whether an operation
// changed it.
struct ConfiguredState
{
    uint32_t          flags = 0;
    std::string       display_name;
    std::vector<zone> zones;
};
ConfiguredState ReadConfiguredState(RGBController& controller);
bool            SameConfiguredState(const ConfiguredState& a, const ConfiguredState& b);
