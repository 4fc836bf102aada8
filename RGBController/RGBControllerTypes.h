#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Plain records of the device model: LEDs, colours, modes, zones, segments and
// the grids that place LEDs on a matrix. All are value types with deep copy.

typedef uint32_t rgb_color;

#define RGBGetRValue(rgb) ((rgb) & 0x000000FF)
#define RGBGetGValue(rgb) (((rgb) >> 8) & 0x000000FF)
#define RGBGetBValue(rgb) (((rgb) >> 16) & 0x000000FF)
#define ToRGBColor(r, g, b) ((rgb_color)((((uint32_t)(b) & 0xFF) << 16) | (((uint32_t)(g) & 0xFF) << 8) | ((uint32_t)(r) & 0xFF)))

static constexpr uint32_t MATRIX_NO_LED = 0xFFFFFFFF;

enum device_type : uint32_t
{
    DEVICE_TYPE_MOTHERBOARD   = 0,
    DEVICE_TYPE_DRAM          = 1,
    DEVICE_TYPE_GPU           = 2,
    DEVICE_TYPE_COOLER        = 3,
    DEVICE_TYPE_LEDSTRIP      = 4,
    DEVICE_TYPE_KEYBOARD      = 5,
    DEVICE_TYPE_MOUSE         = 6,
    DEVICE_TYPE_MOUSEMAT      = 7,
    DEVICE_TYPE_HEADSET       = 8,
    DEVICE_TYPE_HEADSET_STAND = 9,
    DEVICE_TYPE_GAMEPAD       = 10,
    DEVICE_TYPE_LIGHT         = 11,
    DEVICE_TYPE_SPEAKER       = 12,
    DEVICE_TYPE_VIRTUAL       = 13,
    DEVICE_TYPE_STORAGE       = 14,
    DEVICE_TYPE_CASE          = 15,
    DEVICE_TYPE_MICROPHONE    = 16,
    DEVICE_TYPE_ACCESSORY     = 17,
    DEVICE_TYPE_KEYPAD        = 18,
    DEVICE_TYPE_LAPTOP        = 19,
    DEVICE_TYPE_MONITOR       = 20,
    DEVICE_TYPE_UNKNOWN       = 21,
};

enum zone_type : uint32_t
{
    ZONE_TYPE_SINGLE        = 0,
    ZONE_TYPE_LINEAR        = 1,
    ZONE_TYPE_MATRIX        = 2,
    ZONE_TYPE_LINEAR_LOOP   = 3,
    ZONE_TYPE_MATRIX_LOOP_X = 4,
    ZONE_TYPE_MATRIX_LOOP_Y = 5,
    ZONE_TYPE_SEGMENTED     = 6,
};

enum mode_direction : uint32_t
{
    MODE_DIRECTION_LEFT       = 0,
    MODE_DIRECTION_RIGHT      = 1,
    MODE_DIRECTION_UP         = 2,
    MODE_DIRECTION_DOWN       = 3,
    MODE_DIRECTION_HORIZONTAL = 4,
    MODE_DIRECTION_VERTICAL   = 5,
    MODE_DIRECTION_UP_LEFT    = 6,
    MODE_DIRECTION_UP_RIGHT   = 7,
    MODE_DIRECTION_DOWN_LEFT  = 8,
    MODE_DIRECTION_DOWN_RIGHT = 9,
};

enum mode_color_mode : uint32_t
{
    MODE_COLORS_NONE          = 0,
    MODE_COLORS_PER_LED       = 1,
    MODE_COLORS_MODE_SPECIFIC = 2,
    MODE_COLORS_RANDOM        = 3,
};

enum device_flags : uint32_t
{
    CONTROLLER_FLAG_LOCAL                              = 0x1,
    CONTROLLER_FLAG_REMOTE                             = 0x2,
    CONTROLLER_FLAG_VIRTUAL                            = 0x4,
    CONTROLLER_FLAG_HIDDEN                             = 0x8,
    CONTROLLER_FLAG_RESET_BEFORE_UPDATE                = 0x100,
    CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME         = 0x10000,
    CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC = 0x20000,
    CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME           = 0x1000000,
    CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC = 0x2000000,
};

enum zone_flags : uint32_t
{
    ZONE_FLAG_RESIZE_EFFECTS_ONLY              = 0x1,
    ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE       = 0x2,
    ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME       = 0x4,
    ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE       = 0x8,
    ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP = 0x10,
    ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS   = 0x20,
    ZONE_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC = 0x40,
    ZONE_FLAG_MANUALLY_CONFIGURED_SIZE         = 0x1000,
    ZONE_FLAG_MANUALLY_CONFIGURED_NAME         = 0x2000,
    ZONE_FLAG_MANUALLY_CONFIGURED_TYPE         = 0x4000,
    ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP   = 0x8000,
    ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS     = 0x10000,
    ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC = 0x20000,
    ZONE_FLAG_SIZE_FOLLOWS_DEVICE_SPECIFIC     = 0x1000000,
};

enum mode_flags : uint32_t
{
    MODE_FLAG_HAS_SPEED                = 0x1,
    MODE_FLAG_HAS_DIRECTION_LR         = 0x2,
    MODE_FLAG_HAS_DIRECTION_UD         = 0x4,
    MODE_FLAG_HAS_DIRECTION_HV         = 0x8,
    MODE_FLAG_HAS_BRIGHTNESS           = 0x10,
    MODE_FLAG_HAS_PER_LED_COLOR        = 0x20,
    MODE_FLAG_HAS_MODE_SPECIFIC_COLOR  = 0x40,
    MODE_FLAG_HAS_RANDOM_COLOR         = 0x80,
    MODE_FLAG_MANUAL_SAVE              = 0x100,
    MODE_FLAG_AUTOMATIC_SAVE           = 0x200,
    MODE_FLAG_REQUIRES_ZONE_MODE_RESET = 0x400,
    MODE_FLAG_HAS_DIRECTION_DIAGONAL   = 0x800,
};

struct led
{
    std::string name;
    uint32_t    value = 0;
};

struct mode
{
    std::string            name;
    int32_t                value          = 0;
    uint32_t               flags          = 0;
    uint32_t               speed_min      = 0;
    uint32_t               speed_max      = 0;
    uint32_t               brightness_min = 0;
    uint32_t               brightness_max = 0;
    uint32_t               colors_min     = 0;
    uint32_t               colors_max     = 0;
    uint32_t               speed          = 0;
    uint32_t               brightness     = 0;
    uint32_t               direction      = 0;
    uint32_t               color_mode     = 0;
    std::vector<rgb_color> colors;
};

struct matrix_map
{
    uint32_t              height = 0;
    uint32_t              width  = 0;
    std::vector<uint32_t> map;

    // Sets the size and copies height x width cells from source; with no
    // source every cell becomes 0.
    void Set(uint32_t new_height, uint32_t new_width, const uint32_t* source);
};

struct segment
{
    std::string name;
    uint32_t    type       = 0;
    uint32_t    start_idx  = 0;
    uint32_t    leds_count = 0;
    ::matrix_map matrix_map;
    uint32_t    flags      = 0;
};

struct zone
{
    std::string          name;
    std::string          display_name;
    uint32_t             type       = 0;
    led*                 leds       = nullptr;
    rgb_color*           colors     = nullptr;
    uint32_t             start_idx  = 0;
    uint32_t             leds_count = 0;
    uint32_t             leds_min   = 0;
    uint32_t             leds_max   = 0;
    ::matrix_map         matrix_map;
    std::vector<segment> segments;
    uint32_t             flags      = 0;
    std::vector<mode>    modes;
    int32_t              active_mode = -1;
};

// The number of LEDs and colours a zone owns in the device's vectors.
inline uint32_t ZoneEffectiveLEDCount(const zone& z)
{
    return ((z.flags & ZONE_FLAG_RESIZE_EFFECTS_ONLY) && z.leds_count > 1) ? 1 : z.leds_count;
}
