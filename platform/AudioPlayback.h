#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One sound output stream of signed 16-bit interleaved frames. A sink is
// opened, written and closed on one playback thread; Interrupt may be called
// from any thread.
namespace AudioPlayback
{
class Sink
{
public:
    virtual ~Sink() = default;

    // Connects a stream of `rate` Hz and `channels` channels (1 or 2). On
    // failure returns false with the sound server's error text.
    virtual bool Open(int rate, int channels, std::string& error) = 0;

    // Linear gain 0..1 applied to every frame written after the call.
    virtual void SetGain(double gain) = 0;

    // Queues `frames` frames, waiting (bounded) for room. False when the
    // stream failed or was interrupted.
    virtual bool Write(const int16_t* data, std::size_t frames) = 0;

    // Drops what is queued and not yet played (after a seek).
    virtual void Flush() = 0;

    // Holds or resumes playback of what is queued.
    virtual void SetPaused(bool paused) = 0;

    // Moves queued data and the server's replies along without waiting; the
    // playback thread calls it while it has nothing to write.
    virtual void Pump() {}

    // Wakes a waiting Open or Write, which return false; later calls return
    // false at once. Thread-safe.
    virtual void Interrupt() = 0;
};

using Factory = std::function<std::unique_ptr<Sink>()>;

// A new sink of the installed factory, by default the platform back end.
std::unique_ptr<Sink> MakeSink();
// Installs a factory (an empty one restores the platform back end). Set it
// while no playback thread runs.
void                  SetFactory(Factory factory);
// The platform back end itself.
std::unique_ptr<Sink> MakePlatformSink();

// `frames` interleaved frames of `channels` channels scaled by `gain`, in place.
void ApplyGain(int16_t* data, std::size_t frames, int channels, double gain);
}
