#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Clock.h"
#include "platform/AudioPlayback.h"

// The sound of a video file: its first audio stream decoded on a thread of its
// own and written to a playback sink, kept a little ahead of the play clock
// that the reader hands over with every change (start, seek, pause, loop).
class KervaniVideoSound
{
public:
    // Writes run at most this far ahead of the play clock.
    static constexpr std::int64_t LEAD_MS = 150;

    ~KervaniVideoSound();

    // Opens the file's first audio stream and starts the thread at
    // `start_ms`, which connects the sink; null when the file has no sound.
    static std::unique_ptr<KervaniVideoSound> Start(const std::string& path, std::int64_t start_ms, bool paused,
                                                    double gain);

    // The play clock reads `play_ms` now, and runs unless paused.
    void Sync(std::int64_t play_ms, bool paused);
    // Moves the sound to `ms` (the play clock is synced too).
    void Seek(std::int64_t ms, bool paused);
    void SetGain(double gain);
    // Interrupts the sink and joins the thread.
    void Stop();

private:
    struct Stream;
    KervaniVideoSound() = default;

    void         Run();
    std::int64_t PlayMsLocked() const;
    // Waits (real time, short) for a change or the next turn.
    void         Idle(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<Stream>              stream;
    std::unique_ptr<AudioPlayback::Sink> sink;
    std::thread                          worker;
    std::mutex                           mutex;
    std::condition_variable              changed;
    std::atomic<bool>                    stopping{false};
    std::int64_t                         sync_ms = 0;
    Clock::time_point                    sync_at{};
    bool                                 is_paused    = false;
    std::int64_t                         seek_ms      = -1;
    double                               gain         = 1.0;
    bool                                 gain_changed = true;
};
