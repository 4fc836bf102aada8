#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QString>

#include "Clock.h"

class KervaniVideoSound;

// Turns one video file into RGB32 pictures paced by a play clock, and plays
// the file's sound beside them. GUI thread only; the sound runs on a thread
// of its own that follows the play clock.
class KervaniVideoReader
{
public:
    KervaniVideoReader();
    ~KervaniVideoReader();
    KervaniVideoReader(const KervaniVideoReader&)            = delete;
    KervaniVideoReader& operator=(const KervaniVideoReader&) = delete;

    bool    Open(const QString& path);
    void    Close();
    // The picture due at the play time, or a null image.
    QImage  ReadFrame();
    bool    SeekMs(std::int64_t ms);
    void    SetPaused(bool paused);
    bool    IsPaused() const { return paused; }
    void    SetLoop(bool loop) { this->loop = loop; }
    void    SetVolume(int volume);
    int     Volume() const { return volume; }
    std::int64_t DurationMs() const { return duration_ms; }
    std::int64_t PositionMs() const { return position_ms; }
    bool    IsOpen() const;
    bool    IsEnded() const { return ended; }
    QString LastError() const { return last_error; }
    QString Path() const { return path; }
    int     Width() const { return width; }
    int     Height() const { return height; }

    // The sound's attenuation in hundredths of a decibel for a volume in
    // percent: -10000 for 0, else trunc(2000 log10(volume / 100)) in -10000..0.
    static int    VolumeAttenuation(int volume);
    // The linear gain of an attenuation.
    static double AttenuationGain(int attenuation);

private:
    struct Decoder;

    bool         OpenDecoder();
    void         CloseDecoder();
    void         RestartClock(std::int64_t base_ms);
    std::int64_t PlayTimeMs() const;
    std::int64_t ClockElapsedMs() const;
    void         StartSound();
    void         StopSound();
    void         SyncSound();

    QString                            path;
    QString                            last_error;
    std::unique_ptr<Decoder>           decoder;
    int                                width        = 0;
    int                                height       = 0;
    std::unique_ptr<KervaniVideoSound> sound;
    std::int64_t                       duration_ms  = 0;
    std::int64_t                       position_ms  = 0;
    std::int64_t                       clock_base   = 0;
    std::int64_t                       paused_total = 0;
    std::int64_t                       pause_start  = 0;
    Clock::time_point                  clock_start{};
    bool                               clock_valid = false;
    bool                               paused      = false;
    bool                               loop        = true;
    bool                               ended       = false;
    QImage                             last_frame;
    int                                volume = 100;
};
