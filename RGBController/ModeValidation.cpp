/*
 * Copies the adjustable settings of a received mode into a device's mode if both describe the same
 * mode. ApplyModeIfCompatible requires equal names and limits, then checks each chosen value
 * against the flags and ranges of the device's mode, not those received. Nothing is copied until
 * every check has passed, so a refused mode leaves the device's mode as it was.
 */
#include "ModeValidation.h"

namespace
{
constexpr uint32_t COLOR_MODE_FLAGS = MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t DIRECTION_FLAGS  = MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD | MODE_FLAG_HAS_DIRECTION_HV;

// Ranges may be declared high-to-low.
bool InRange(uint32_t value, uint32_t a, uint32_t b)
{
    // Puts the bounds in order first: a range declared as 100 to 0 accepts 40, and both ends count
    // as inside.
    uint32_t low  = a < b ? a : b;
    uint32_t high = a < b ? b : a;
    return value >= low && value <= high;
}

bool ColorModeAllowed(uint32_t flags, uint32_t color_mode)
{
    switch(color_mode)
    {
    // No colour mode is valid only for a mode that offers none of the three colour sources.
    case MODE_COLORS_NONE:          return (flags & COLOR_MODE_FLAGS) == 0;
    case MODE_COLORS_PER_LED:       return (flags & MODE_FLAG_HAS_PER_LED_COLOR) != 0;
    case MODE_COLORS_MODE_SPECIFIC: return (flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) != 0;
    case MODE_COLORS_RANDOM:        return (flags & MODE_FLAG_HAS_RANDOM_COLOR) != 0;
    default:                        return false;
    }
}

bool DirectionAllowed(uint32_t flags, uint32_t direction)
{
    // Left also serves as the neutral value for modes without a left-right, up-down or
    // horizontal-vertical choice. The diagonal flag is not part of DIRECTION_FLAGS, so a mode with
    // only diagonals accepts left too.
    if(direction == MODE_DIRECTION_LEFT && (flags & DIRECTION_FLAGS) == 0)
    {
        return true;
    }
    // Relies on left and right having the lowest direction values.
    if((flags & MODE_FLAG_HAS_DIRECTION_LR) && direction <= MODE_DIRECTION_RIGHT)
    {
        return true;
    }
    if((flags & MODE_FLAG_HAS_DIRECTION_UD) && (direction == MODE_DIRECTION_UP || direction == MODE_DIRECTION_DOWN))
    {
        return true;
    }
    if((flags & MODE_FLAG_HAS_DIRECTION_HV) && (direction == MODE_DIRECTION_HORIZONTAL || direction == MODE_DIRECTION_VERTICAL))
    {
        return true;
    }
    // Relies on the diagonal directions being numbered without a gap from up-left to down-right.
    return (flags & MODE_FLAG_HAS_DIRECTION_DIAGONAL) && direction >= MODE_DIRECTION_UP_LEFT && direction <= MODE_DIRECTION_DOWN_RIGHT;
}

bool ModeSpecificColorsFit(const mode& device_mode, const mode& received)
{
    if(!(device_mode.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR))
    {
        return true;
    }
    if(received.colors_max != device_mode.colors_max || received.colors_min != device_mode.colors_min)
    {
        return false;
    }
    uint64_t count = received.colors.size();
    // With limits of 1 and 2, an empty list or one of three colours is refused.
    return count >= device_mode.colors_min && count <= device_mode.colors_max;
}
}

bool ApplyModeIfCompatible(mode& device_mode, const mode& received)
{
    const uint32_t flags = device_mode.flags;

    if(received.name != device_mode.name)
    {
        return false;
    }
    if(received.brightness_max != device_mode.brightness_max || received.brightness_min != device_mode.brightness_min)
    {
        return false;
    }
    if(!InRange(received.brightness, device_mode.brightness_min, device_mode.brightness_max))
    {
        return false;
    }
    if(!ColorModeAllowed(flags, received.color_mode))
    {
        return false;
    }
    if(!ModeSpecificColorsFit(device_mode, received))
    {
        return false;
    }
    if(!DirectionAllowed(flags, received.direction))
    {
        return false;
    }
    if(received.speed_max != device_mode.speed_max || received.speed_min != device_mode.speed_min)
    {
        return false;
    }
    if(!InRange(received.speed, device_mode.speed_min, device_mode.speed_max))
    {
        return false;
    }

    // Only these five settings change; the name, flags and limits stay the device's own.
    device_mode.brightness = received.brightness;
    device_mode.color_mode = received.color_mode;
    device_mode.colors     = received.colors;
    device_mode.direction  = received.direction;
    device_mode.speed      = received.speed;
    return true;
}
