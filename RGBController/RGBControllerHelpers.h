#pragma once

// Building blocks for device family adapters: modes from a table, the Direct
// mode, user-sized linear zones and the single-light zone.

#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class RGBController;

// The zone flags a user-sized zone starts with: size, name, type, matrix map
// and segments configurable.
constexpr uint32_t ZONE_FLAGS_USER_CONFIGURABLE = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE
                                                | ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME
                                                | ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE
                                                | ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP
                                                | ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;

// A range is given only to a mode whose flags ask for it (MODE_FLAG_HAS_SPEED,
// MODE_FLAG_HAS_BRIGHTNESS), unless `always` gives it to every mode.
struct ModeRange
{
    uint32_t min    = 0;
    uint32_t max    = 0;
    uint32_t value  = 0;    // where a new mode starts
    bool     always = false;
};

// What all of a family's modes share.
struct ModeRanges
{
    ModeRange speed;
    ModeRange brightness;
};

// One row of a family's mode table. A mode with
// MODE_FLAG_HAS_MODE_SPECIFIC_COLOR (or color_range_always) takes colors_min to
// colors_max colours and starts with color_slots black ones.
struct ModeSpec
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    color_mode;
    uint32_t    direction   = 0;
    uint32_t    colors_max  = 1;
    uint32_t    color_slots = 1;
    uint32_t    colors_min  = 1;
    bool        color_range_always = false;
};

mode MakeMode(const ModeSpec& spec, const ModeRanges& ranges);

// Appends one mode per row, in table order (the row index is the mode index).
void AppendModes(std::vector<mode>& modes, std::span<const ModeSpec> specs, const ModeRanges& ranges);

// A mode table row with its own speed range.
struct SpeedModeSpec
{
    ModeSpec  spec;
    ModeRange speed;
};

// Appends one mode per row, in table order, each with its row's speed range
// and the family's `brightness` range.
void AppendModes(std::vector<mode>& modes, std::span<const SpeedModeSpec> rows, const ModeRange& brightness = {});

// "Direct": per-LED colours, nothing else.
mode MakeDirectMode(int32_t value);

// The index of the first mode with this value, `fallback` when there is none.
int ModeIndexOfValue(const std::vector<mode>& modes, int32_t value, int fallback = -1);

// Colour n of a mode, black when the mode has fewer colours.
rgb_color ModeColorOrBlack(const mode& m, std::size_t n);

// One linear zone and how its LEDs are named and valued.
struct LinearZoneSpec
{
    std::string name;
    uint32_t    leds_min   = 0;
    uint32_t    leds_max   = 0;
    // A resizable zone keeps the size, name, type and matrix map the user
    // configured and otherwise takes this size; a fixed one always has it.
    uint32_t    leds_count = 0;
    bool        resizable  = true;
    uint32_t    first_led_number = 1;    // LEDs are "<zone name>, LED <n>" from this n
    uint32_t    led_value        = 0;
    // A resizable zone's size is held to leds_max, unless the device's own
    // stored length is to be shown as it comes.
    bool        held_to_max      = true;
    // Without that hold, a configured size is still held to the most the
    // device can keep.
    uint32_t    leds_kept_max    = UINT32_MAX;
};

// Rebuilds device.zones as one linear zone per spec and their LEDs, then
// calls SetupColors. Resizable zones get ZONE_FLAGS_USER_CONFIGURABLE on the
// first setup and a size held to leds_max.
void SetupLinearZones(RGBController& device, const std::vector<LinearZoneSpec>& specs);

// The zones of a lamp that shows one colour: one Single zone "RGB Light"
// holding one LED "RGB Light" (SetupFixedZones).
void SetupSingleRGBLightZone(RGBController& device);

// The zone index of every LED, in LED order.
std::vector<uint32_t> LEDZoneIndices(const std::vector<zone>& zones);

// One zone of fixed size: leds_min = leds_max = leds_count = leds.size(), no
// matrix map, flags 0.
struct FixedZoneSpec
{
    std::string      name;
    uint32_t         type = ZONE_TYPE_SINGLE;
    std::vector<led> leds;
};

// Rebuilds device.zones and device.leds from the specs, in order, then calls
// SetupColors.
void SetupFixedZones(RGBController& device, const std::vector<FixedZoneSpec>& specs);

// `count` LEDs named "<prefix><n>" for n from `first`, value 0.
std::vector<led> NumberedLEDs(const std::string& prefix, uint32_t count, uint32_t first = 1);

// The active mode, or null when the index is out of range. Call with the
// device's data lock held (as hooks are).
const mode* ActiveModeOf(const RGBController& device);
