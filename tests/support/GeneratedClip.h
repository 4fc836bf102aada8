#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Backstop.h"
#include "platform/AudioPlayback.h"

// A video clip written by the installed encoder (MPEG-4 in Matroska), each
// picture one plain colour, optionally with a tone as its sound.
struct ClipSpec
{
    int  width   = 33;
    int  height  = 18;
    int  fps     = 30;
    int  frames  = 60;
    // Key pictures this far apart, so that a seek lands before its target.
    int  gop     = 10;
    bool sound   = false;
    // Without pictures the clip holds only its sound.
    bool video   = true;
    // A moving rainbow in place of the plain colours, for pictures people look at.
    bool rainbow = false;
    // Every picture stamped at time 0, as a broken file may be.
    bool still_time = false;
    // Pictures and sound start this late, as in a cut from a longer recording.
    int  late_ms = 0;
};

// The colour of picture i, as 0xRRGGBB: red and green step by 32 with the
// index, so that neighbouring pictures differ well beyond coding noise.
std::uint32_t ClipColor(int frame);
// The picture index whose colour is nearest to `rgb` (0xRRGGBB).
int           ClipFrameOf(std::uint32_t rgb);

// Writes the clip; false with a reason in `error` when the encoder refuses.
bool WriteClip(const std::string& path, const ClipSpec& spec, std::string& error);

// A playback sink that records instead of playing, installed while it lives.
class RecordingSoundSinks
{
public:
    struct Record
    {
        int                 rate     = 0;
        int                 channels = 0;
        std::vector<double> gains;
        std::size_t         frames  = 0;
        int                 flushes = 0;
        bool                alive   = true;
        bool                paused  = false;
    };

    RecordingSoundSinks();
    ~RecordingSoundSinks();

    // Copies of every sink made so far, oldest first.
    std::vector<Record> Sinks() const;
    bool                WaitForFrames(std::size_t frames, int timeout_ms = BACKSTOP_MS) const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
};
