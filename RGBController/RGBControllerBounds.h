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

// Longest name a segment may carry: each is kept, described and saved, and
// real ones are a few words.
constexpr std::size_t RGBCONTROLLER_MAX_SEGMENT_NAME_BYTES = 256;

// The matrix maps a user gives a zone (its own and its segments') together
// place its LEDs a few times over, never more cells than this per LED.
constexpr uint32_t RGBCONTROLLER_ZONE_CELLS_PER_LED = 16;

// Why a zone of `zone_leds` LEDs that holds `segments_held` segments cannot
// take `s`; empty when it can.
std::string SegmentRefusal(uint32_t zone_leds, std::size_t segments_held, const segment& s);

// The same for zone `z` as it is, with the cells of all its configured maps.
std::string SegmentRefusal(const zone& z, const segment& s);

// Whether `size` lies inside the zone's limits (declared either way round).
bool ZoneSizeWithin(uint32_t size, const zone& z);

// Why the matrix map and segments a zone record brings are more than a zone
// of `leds` LEDs keeps; empty when they fit.
std::string ZoneShapeRefusal(uint32_t leds, const zone& request);

// Why a peer's zone record cannot be configured on `live`: a configured
// field the zone does not offer (one left as it is passes), a size outside
// its limits, or a map and segments past what the zone keeps.
std::string ZoneRequestRefusal(const zone& live, const zone& request);

// False (with the reason) when the values would leave the device's
// configuration text past RGBCONTROLLER_MAX_CONFIGURATION_BYTES and longer
// than it is; zone -1 stands for the device's own settings.
bool ConfigurationFits(RGBController& controller, int zone_idx, const nlohmann::json& values, std::string* why = nullptr);

// What of `values` a change would leave out because the schema of the device
// (zone -1) or of the zone does not describe it; empty when all is taken.
std::string SettingsLeftOut(RGBController& controller, int zone_idx, const nlohmann::json& values);

// What a configuration file keeps of a device, to tell whether an operation
// changed it.
struct ConfiguredState
{
    uint32_t          flags = 0;
    std::string       display_name;
    std::string       configuration;
    std::vector<zone> zones;
};
ConfiguredState ReadConfiguredState(RGBController& controller);
bool            SameConfiguredState(const ConfiguredState& a, const ConfiguredState& b);
