#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "RGBControllerTypes.h"

class RGBController;

// Bounds of what a zone of N LEDs keeps of the maps and segments a user, a
// client or a saved file gives it. They bound what memory and the file need,
// never a layout's density: a strip round a monitor, a ring drawn on a square
// or a fan drawn as a circle places a few LEDs on many cells.
// One matrix map: at most max(4 x N, 4096) cells.
constexpr uint32_t RGBCONTROLLER_MAP_CELLS_PER_LED = 4;
constexpr uint32_t RGBCONTROLLER_MAP_CELLS_FLOOR   = 4096;
// All maps of a zone (its own and its segments'): at most max(16 x N, 16384).
constexpr uint32_t RGBCONTROLLER_ZONE_CELLS_PER_LED = 16;
constexpr uint32_t RGBCONTROLLER_ZONE_CELLS_FLOOR   = 16384;
// Segments that hold LEDs: one per LED. Every row, group rows of no LEDs
// included: 2 x N + 64, room for a group of each one-LED member and spare
// empty groups.
constexpr uint32_t RGBCONTROLLER_SEGMENT_ROWS_PER_LED = 2;
constexpr uint32_t RGBCONTROLLER_SEGMENT_ROWS_SPARE   = 64;

// Longest configuration text a change may leave on a device: real documents
// are a few kilobytes, and every description of the device carries it.
constexpr std::size_t RGBCONTROLLER_MAX_CONFIGURATION_BYTES = 64u << 10;

// Longest name a segment may carry: each is kept, described and saved, and
// real ones are a few words.
constexpr std::size_t RGBCONTROLLER_MAX_SEGMENT_NAME_BYTES = 256;

// Why zone `z` as it is cannot take `s` as one more segment; empty when it can.
std::string SegmentRefusal(const zone& z, const segment& s);

// A device that keeps a configured zone length past leds_max (a hub that
// stores 16 bits) says how far, so a client and a saved file may give it the
// lengths its own window gives.
class ZoneSizeKeeper
{
public:
    virtual uint32_t ZoneSizeKeptMax() const = 0;

protected:
    ~ZoneSizeKeeper() = default;
};

// The device's ZoneSizeKeptMax, or 0 when it keeps sizes to leds_max.
uint32_t ZoneSizeKeptMax(RGBController& controller);

// Whether `size` lies inside the zone's limits (declared either way round);
// `kept_max`, when not 0, is the most a device keeps past leds_max.
bool ZoneSizeWithin(uint32_t size, const zone& z, uint32_t kept_max = 0);

// The most cells one matrix map of a zone of `leds` LEDs keeps.
uint64_t MatrixMapCellsMost(uint32_t leds);

// Why the configured matrix map and segments a zone record brings are more
// than a zone of `leds` LEDs keeps; empty when they fit.
std::string ZoneShapeRefusal(uint32_t leds, const zone& request);

// Holds the configured map and segments of `z` to what a zone of `leds` LEDs
// keeps: a map past the bounds is dropped, a segment past them is dropped
// (when `cut` is set, one that runs past the zone's end is cut at it), and a
// map cell naming an LED the zone does not have becomes empty. A zone left
// with none of its configured segments has them configured no more. Returns
// one line for each kind of change, segments with their count and the first;
// what ZoneShapeRefusal passes comes back as it was, but for such cells.
std::vector<std::string> FitZoneShape(zone& z, uint32_t leds, bool cut);

// The lines of FitZoneShape as the one text of a Warning.
std::string JoinShapeChanges(const std::vector<std::string>& changed);

// Why a peer's zone record cannot be configured on `live`: a configured
// field the zone does not offer (one left as it is passes), a size outside
// its limits (or past `kept_max`, see ZoneSizeWithin), segments brought
// while it clears the zone's configured size, or a map and segments past what
// the zone keeps.
std::string ZoneRequestRefusal(const zone& live, const zone& request, uint32_t kept_max = 0);

// False (with the reason) when the values would leave the device's
// configuration text past RGBCONTROLLER_MAX_CONFIGURATION_BYTES and longer
// than it is; zone -1 stands for the device's own settings.
bool ConfigurationFits(RGBController& controller, int zone_idx, const nlohmann::json& values, std::string* why = nullptr);

// What of `values` a change would leave out because the schema of the device
// (zone -1) or of the zone does not describe it; empty when all is taken.
std::string SettingsLeftOut(RGBController& controller, int zone_idx, const nlohmann::json& values);

// When `values` hold a setting the device (zone -1) or the zone describes,
// marks those settings as the user's, as the device and zone editors do: the
// configuration save keeps them and the next start brings them back. A
// device's mark needs its "Manually Configurable Device Specific" flag.
void MarkSettingsConfigured(RGBController& controller, int zone_idx, const nlohmann::json& values);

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
