#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "KervaniMusicOptions.h"

// What a music frame is computed from: the analysis of the tick and the
// engine's beat and seed values.
struct KervaniMusicFrameInput
{
    float level            = 0.0f; // rms x 6, 0..1
    float beat_flash       = 0.0f;
    int   beat_index       = 0;
    float pitch_brightness = 0.0f;
    float random_seed      = 0.37f;
};

// Channels 0..255 of a hue (its fractional part), saturation and value (0..1).
void HsvToChannels(float hue, float saturation, float value, int& r, int& g, int& b);

// The colour of every lit LED of a target (rgb_color layout). The LEDs of one
// target differ only by the VU meter, which `MusicLitLeds` gives.
uint32_t MusicTargetColor(const KervaniMusicOptions& options, const KervaniMusicFrameInput& input, float hue_phase);

// How many of n LEDs pass the VU test (all of them unless the region switch
// and the VU meter are both on).
uint32_t MusicLitLeds(const KervaniMusicOptions& options, float level, uint32_t n);

// One target's frame of n LEDs (the lit ones in the colour, the rest black);
// returns how many passed the VU test.
uint32_t FillMusicFrame(const KervaniMusicOptions& options, const KervaniMusicFrameInput& input, float hue_phase,
                        std::size_t n, std::vector<uint32_t>& frame);
