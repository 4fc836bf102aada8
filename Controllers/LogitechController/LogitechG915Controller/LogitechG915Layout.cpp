#include "LogitechG915Layout.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

namespace
{
// An empty cell of the grids.
constexpr uint32_t NA = NO_KEY;
}

LogitechKey LogitechG915Key(std::size_t index)
{
    // Against the G815's order: the first 79 keys and the G keys stand alike;
    // the ISO backslash to the logo and the lighting key come before the
    // number pad, and the lighting key is named for the brightness.
    constexpr std::size_t MOVED_FIRST     = 79;  // G915 index of the ISO backslash
    constexpr std::size_t G815_MOVED      = 96;  // its G815 index
    constexpr std::size_t BRIGHTNESS      = 94;
    constexpr std::size_t G915_NUMPAD     = 95;
    constexpr std::size_t G815_NUMPAD     = 79;
    constexpr std::size_t G_KEYS          = 112;
    if(index >= G915_KEY_COUNT)
    {
        return {};
    }
    if(index < MOVED_FIRST || index >= G_KEYS)
    {
        return LogitechKeyboardKeys[index];
    }
    if(index < G915_NUMPAD)
    {
        LogitechKey key = LogitechKeyboardKeys[G815_MOVED + (index - MOVED_FIRST)];
        if(index == BRIGHTNESS)
        {
            key.name = "Key: Brightness";
        }
        return key;
    }
    return LogitechKeyboardKeys[G815_NUMPAD + (index - G915_NUMPAD)];
}

// clang-format off
const uint32_t G915_GRID[G915_GRID_ROWS * G915_GRID_COLUMNS] = {
    93, NA, NA, NA, NA, NA, NA, NA, NA, NA, 94, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA,
    NA, NA, 37, NA, 54, 55, 56, 57, NA, 58, 59, 60, 61, NA, 62, 63, 64, 65, NA, 66, 67, 68, NA, 89, 90, 91, 92,
    112, NA, 49, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, NA, 41, 42, 38, NA, NA, 69, 70, 71, NA, 95, 96, 97, 98,
    113, NA, 39, NA, 16, 22, 4, 17, NA, 19, 24, 20, 8, 14, 15, 43, 44, 45, NA, 72, 73, 74, NA, 107, 108, 109, 99,
    114, NA, 53, NA, 0, 18, 3, 5, NA, 6, 7, 9, 10, 11, 47, 48, 46, 36, NA, NA, NA, NA, NA, 104, 105, 106, NA,
    115, NA, 82, 79, 25, 23, 2, 21, NA, 1, NA, 13, 12, 50, 51, 52, 86, NA, NA, NA, 78, NA, NA, 101, 102, 103, 100,
    116, NA, 81, 84, 83, NA, NA, NA, NA, 40, NA, NA, NA, NA, 87, 88, 80, 85, NA, 76, 77, 75, NA, 110, NA, 111, NA,
};

const uint32_t G915_TKL_GRID[G915_GRID_ROWS * G915_TKL_GRID_COLUMNS] = {
    93, NA, NA, NA, NA, 94, NA, NA, NA, NA, NA, NA, 89, 90, 91, 92, NA, NA, NA, NA,
    37, NA, 54, 55, 56, 57, NA, 58, 59, 60, 61, NA, 62, 63, 64, 65, NA, 66, 67, 68,
    49, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, NA, 41, 42, 38, NA, NA, 69, 70, 71,
    39, NA, 16, 22, 4, 17, NA, 19, 24, 20, 8, 14, 15, 43, 44, 45, NA, 72, 73, 74,
    53, NA, 0, 18, 3, 5, NA, 6, 7, 9, 10, 11, 47, 48, 46, 36, NA, NA, NA, NA,
    82, 79, 25, 23, 2, 21, NA, 1, NA, 13, 12, 50, 51, 52, 86, NA, NA, NA, 78, NA,
    81, 84, 83, NA, NA, NA, NA, 40, NA, NA, NA, NA, 87, 88, 80, 85, NA, 76, 77, 75,
};
// clang-format on
