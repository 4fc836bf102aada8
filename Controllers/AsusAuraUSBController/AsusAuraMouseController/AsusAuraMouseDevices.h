#pragma once

// What differs between the second-generation mice: zones, modes by the
// device's mode numbers, ranges, version format and direct LED layouts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum AuraMouseZone : uint8_t
{
    AURA_MOUSE_ZONE_LOGO       = 0,
    AURA_MOUSE_ZONE_SCROLL     = 1,
    AURA_MOUSE_ZONE_UNDERGLOW  = 2,
    AURA_MOUSE_ZONE_ALL        = 3,
    AURA_MOUSE_ZONE_DOCK       = 4,
};

enum AuraMouseModeKind : uint8_t
{
    AURA_MOUSE_MODE_STATIC       = 0,
    AURA_MOUSE_MODE_BREATHING    = 1,
    AURA_MOUSE_MODE_SPECTRUM     = 2,
    AURA_MOUSE_MODE_WAVE         = 3,
    AURA_MOUSE_MODE_REACTIVE     = 4,
    AURA_MOUSE_MODE_COMET        = 5,
    AURA_MOUSE_MODE_BATTERY      = 6,
    AURA_MOUSE_MODE_NONE         = 0xFF,
};

enum AuraMouseVersionFormat : int
{
    AURA_MOUSE_VERSION_ASCII   = 0,
    AURA_MOUSE_VERSION_HEX     = 1,
    AURA_MOUSE_VERSION_HEX_14  = 2,
    AURA_MOUSE_VERSION_DIGITS  = 3,
    AURA_MOUSE_VERSION_DECIMAL = 4,
};

struct AuraMouseModel
{
    uint8_t              speed_min      = 0;
    uint8_t              speed_max      = 0;
    uint8_t              brightness_min = 0;
    uint8_t              brightness_max = 0;
    uint8_t              wireless       = 0;
    int                  version_format = 0;
    uint8_t              direct         = 0;
    std::vector<uint8_t> zone_codes;
    std::vector<uint8_t> mode_kinds;
};

struct AuraMouseLedLayout
{
    uint8_t                                   led_count = 0;
    std::map<uint8_t, std::vector<uint8_t>>   physical_leds;
};

// The product id the Spatha X dock is looked up under.
constexpr uint16_t AURA_MOUSE_DOCK_PID = 0xFFFF;

extern const std::map<uint32_t, AuraMouseModel>     aura_mouse_models;
extern const std::map<uint16_t, AuraMouseLedLayout> aura_mouse_led_layouts;
extern const char* const                            aura_mouse_zone_names[5];

// The model row of a product id, an empty record when none. One product id
// serves two mice on different interfaces, told apart by the interface.
const AuraMouseModel& AuraMouseModelFor(uint32_t product_id, int interface);
// The layout row of a product id, an empty one when none.
const AuraMouseLedLayout& AuraMouseLayoutFor(uint16_t product_id);
// The zone name of a code, empty when out of range.
std::string AuraMouseZoneName(uint8_t code);
