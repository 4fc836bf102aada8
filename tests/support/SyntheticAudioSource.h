#pragma once

#include "Backstop.h"
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioCapture.h"

// Sound for the music engine without a sound server: while it lives, every
// capture opens a synthetic source that plays the current script in 10 ms
// fragments paced by the clock helper (under ManualClock a fragment comes only
// when the test advances the clock). Sines, bursts of a sine, silence, a
// stream that stalls, or an open that fails.
class SyntheticAudio
{
public:
    struct Tone
    {
        double frequency = 440.0;
        double amplitude = 0.5;
    };

    SyntheticAudio();
    ~SyntheticAudio();

    // A stream of 8, 16, 24 or 32-bit samples (32-bit ones float or
    // integer); false, and the format unchanged, for any other width.
    bool SetFormat(const AudioCapture::Format& format);
    void PlaySines(const std::vector<Tone>& tones);
    // The tones for `on_ms`, then silence for `off_ms`, repeated.
    void PlayBursts(const std::vector<Tone>& tones, int on_ms, int off_ms);
    void PlaySilence();
    // Reads wait (up to a minute) until the capture interrupts them.
    void Stall();
    // Opens fail; with an error text the capture logs it.
    void FailOpen(const std::string& error = std::string());
    // Opens fail as they do when no sound server is there.
    void NoServer(const std::string& error = "Connection refused");

    // Sources made so far, how many still exist, and the loopback flag of every open.
    int               Made();
    int               Alive();
    std::vector<bool> OpenLoopbacks();
    // Waits (real time, bounded) until `count` opens were made.
    bool WaitForOpens(std::size_t count, int timeout_ms = BACKSTOP_MS);
    // Waits (real time, bounded) until a read of the latest source is blocked in a stall.
    bool WaitForStall(int timeout_ms = BACKSTOP_MS);
    // Waits (real time, bounded) until the stream of open number `count` is
    // read, that is the capture has it open.
    bool WaitForReading(std::size_t count, int timeout_ms = BACKSTOP_MS);

    struct Script
    {
        AudioCapture::Format format{ 48000, 1, 32, true };
        std::vector<Tone>    tones;
        int                  on_ms      = 0; // 0: no bursts
        int                  off_ms     = 0;
        bool                 stall      = false;
        bool                 fail_open  = false;
        bool                 no_server  = false;
        std::string          open_error;
    };

private:
    class Source;
    friend class Source;

    std::mutex              lock;
    std::condition_variable changed;
    Script                  script;
    int                     made  = 0;
    int                     alive = 0;
    bool                    stalled = false;
    std::size_t             reading = 0;
    std::vector<bool>       loopbacks;
};
