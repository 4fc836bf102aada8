#pragma once

#include "KeyboardLayoutManager/KeyboardLayoutManager.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Static layout data of the HID++ 2.0 adapter: key names to device ids,
// per-model key edits, phantom ids and named LED layouts.

// Layout key name -> 0x8081 per-key zone id.
extern const std::map<std::string, uint8_t> KeyNameToPerKeyId;
// Layout key name -> HID keyboard usage, the key id of 0x8080 keyboards.
extern const std::map<std::string, uint8_t> KeyNameToHidUsage;
// Per-key zone id -> name of a key that keyboard layouts do not hold.
extern const std::map<uint8_t, std::string> ExtraKeyNames;

struct HIDPP20PerKeyModelEdits
{
    uint16_t                  pid;
    std::vector<keyboard_led> edits;
};
extern const std::vector<HIDPP20PerKeyModelEdits> PerKeyModelEdits;

// 0x8081 keyboards whose unclaimed zone ids are not real LEDs.
struct HIDPP20PhantomModel
{
    uint16_t          pid;
    std::set<uint8_t> phantom_ids;
    bool              all_phantoms;
};
extern const std::vector<HIDPP20PhantomModel> PerKeyPhantomModels;

// 0x8080 keyboards; edit values are key type << 8 | key id.
struct HIDPP20VeryLongModel
{
    uint16_t                  pid;
    bool                      full_size;
    std::vector<keyboard_led> edits;
    bool                      phantoms;
};
extern const std::vector<HIDPP20VeryLongModel> VeryLongFrameModels;

// Layout values handed to the layout manager for 0x8080 keyboards.
extern const layout_values RegionalOverlays8080;

struct HIDPP20NamedLayout
{
    std::string              name;
    uint32_t                 height;
    uint32_t                 width;
    std::vector<std::string> led_names;
    std::vector<uint32_t>    map;
};
extern const std::vector<HIDPP20NamedLayout> NamedMouseLayouts;

struct HIDPP20HeadsetZone
{
    std::string           name;
    uint32_t              height;
    uint32_t              width;
    std::vector<uint32_t> map;
    std::vector<uint16_t> zone_ids;
};
struct HIDPP20HeadsetLayout
{
    uint16_t                        pid;
    std::vector<HIDPP20HeadsetZone> zones;
};
extern const std::vector<HIDPP20HeadsetLayout> HeadsetLayouts;

std::string ClusterLocationName(uint16_t location);
std::string SpeakerLocationName(uint16_t location);

const HIDPP20NamedLayout*   FindNamedMouseLayout(const std::string& device_name);
const HIDPP20HeadsetLayout* FindHeadsetLayout(uint16_t a, uint16_t b);
std::vector<keyboard_led>   FindPerKeyModelEdits(uint16_t a, uint16_t b);
const HIDPP20PhantomModel*  FindPerKeyPhantomModel(uint16_t a, uint16_t b);
const HIDPP20VeryLongModel* FindVeryLongFrameModel(uint16_t a, uint16_t b);

struct HIDPP20KeyboardShape
{
    int size;
    int layout;
};
// Size from the numeric pad flag, regional layout from the 0x4540 layout code.
HIDPP20KeyboardShape GetKeyboardSizeAndLayout(bool has_numpad, uint8_t layout_code);
