#pragma once

// What the Razer adapters share: their modes, how a mode turns into lighting
// commands, and the matrix map of a zone without keys.

#include "RGBControllerHelpers.h"
#include "RGBControllerTypes.h"

#include <vector>
#include "RazerController.h"

enum razer_mode_value : int32_t
{
    RAZER_MODE_DIRECT    = 0,
    RAZER_MODE_OFF       = 1,
    RAZER_MODE_STATIC    = 2,
    RAZER_MODE_BREATHING = 3,
    RAZER_MODE_SPECTRUM  = 4,
    RAZER_MODE_WAVE      = 5,
    RAZER_MODE_REACTIVE  = 6,
    RAZER_MODE_STARLIGHT = 7,
    RAZER_MODE_RIPPLE    = 8,
    RAZER_MODE_FIRE      = 9,
};

constexpr uint32_t RAZER_FLAGS_DIRECT       = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t RAZER_FLAGS_COLOR        = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t RAZER_FLAGS_COLOR_RANDOM = RAZER_FLAGS_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;

// "Direct", "Off", "Static", "Breathing" (when offered), "Spectrum Cycle" and
// "Wave" (when offered), in that order.
void AppendRazerCommonModes(std::vector<mode>& modes, const ModeRanges& ranges, bool breathing, bool wave);

// The effect command of the mode (nothing for Direct, or when its colour
// count fits no command), then the brightness: the mode's own when it has
// one, else full.
// Mode values above `last_value` send no effect.
void SendRazerMode(RazerController& controller, const mode& m, int32_t last_value = RAZER_MODE_FIRE);

// rows x columns cells, each holding its own index.
matrix_map RazerNumberedMatrix(uint32_t rows, uint32_t columns);
