#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "KervaniMusicOptions.h"

class QTimer;
class RGBController;
class KervaniMusicSpectrum;

// One device driven by the music engine, with its own options and the values
// the engine animates for it.
struct KervaniMusicTarget
{
    RGBController*        controller = nullptr;
    KervaniMusicOptions   options;
    std::array<float, 32> band_levels{};
    float                 hue_phase  = 0.0f;
    float                 flow_phase = 0.0f;
    long long             updated_ms = 0;
    // Index of the device's Direct mode when the target was made; searched
    // again only when the active mode differs from it.
    int                   direct_mode = -1;
};

Q_DECLARE_METATYPE(KervaniMusicTarget)

// The colours of a palette preset ("preset_aurora", ...), in order; empty for
// any other name (exact, case-sensitive).
std::vector<QColor> MusicPresetColors(const QString& palette);

// Drives the music-reactive effect: a capture thread fills a sample ring, a
// 33 ms tick on the GUI thread analyses the newest samples and writes one frame
// to every target device in Direct mode.
class KervaniMusicEngine : public QObject
{
    Q_OBJECT

public:
    class Capture;

    static constexpr int TICK_INTERVAL_MS = 33;
    static constexpr int FRAME_SIZE       = 2048;
    static constexpr int BAND_COUNT       = 32;

    // `is_local_client` tells whether the program runs as a client of a local
    // server, whose devices are not waited for after a mode change; empty: never.
    explicit KervaniMusicEngine(QObject* parent = nullptr, std::function<bool()> is_local_client = {});
    ~KervaniMusicEngine() override;

    bool Start(const std::vector<RGBController*>& devices, const KervaniMusicOptions& options);
    void Stop();
    bool IsRunning() const { return running; }

    bool AddOrUpdateTarget(RGBController* controller, const KervaniMusicOptions& options);
    bool AddTarget(RGBController* controller, const KervaniMusicOptions& options);
    bool UpdateTarget(RGBController* controller, const KervaniMusicOptions& options);
    void RemoveTargets(const std::vector<RGBController*>& controllers);

    KervaniMusicOptions             TargetOptions(RGBController* controller) const;
    std::vector<KervaniMusicTarget> Targets() const { return targets; }
    std::size_t                     TargetCount() const { return targets.size(); }
    bool                            HasTarget(RGBController* controller) const;

    // The engine's own options (of the last Start; its source follows UpdateTarget).
    const KervaniMusicOptions& Options() const { return options; }

    // Whether frames are written to the devices; off, the dashboard's own
    // outputs carry the effect.
    void SetDeviceOutput(bool enabled) { device_output = enabled; }
    bool DeviceOutput() const { return device_output; }

    // The steps of one tick, also run on their own by tests and benchmarks.
    void AnalyzeAudio();
    void RenderFrames();

    // Analysis results of the last step.
    float                        Rms() const { return rms; }
    const std::array<float, 32>& Bands() const { return bands; }
    int                          Note() const { return note; }
    float                        PitchBrightness() const { return pitch_brightness; }
    int                          BeatIndex() const { return beat_index; }
    float                        BeatFlash() const { return beat_flash; }
    int                          FrameCounter() const { return frame_counter; }
    int                          RestartCount() const { return restart_count; }

    Capture* CaptureThread() const { return capture; }

public slots:
    void Tick();

signals:
    void StatusChanged(QString status);
    void LevelChanged(int percent);
    void BeatChanged(int beat_index);
    void PitchChanged(int note, int brightness);
    void RunningChanged(bool running);

private:
    void StopInternal(bool announce);
    // Switches the device to Direct mode and, unless it belongs to a local
    // server, waits for its update thread to send that; false without Direct.
    bool PrepareDirect(RGBController* device);
    // The first target driving `controller`, or null.
    KervaniMusicTarget*       FindTarget(RGBController* controller);
    const KervaniMusicTarget* FindTarget(RGBController* controller) const;
    // Puts a target's device back in Direct mode when it left it (`active`:
    // its active mode now); false when it has none.
    bool KeepDirect(KervaniMusicTarget& target, int active);
    // The source follows the microphone (any other source is system sound).
    static bool IsMic(const QString& source);
    // Starts the capture thread on the microphone or on system sound.
    void StartCaptureFor(const QString& source);
    void SetStatus(const char* text);
    // Sends the failure text and RunningChanged(false); false.
    bool FailStart(const char* text);
    void LogStopRequested();
    void LogStartLines(std::size_t device_count);
    // Milliseconds on the program clock.
    static long long NowMs();

    std::function<bool()>           is_local_client;
    Capture*                        capture    = nullptr;
    QTimer*                         tick_timer = nullptr;
    std::vector<KervaniMusicTarget> targets;
    KervaniMusicOptions             options;
    bool                            running            = false;
    bool                            capture_announced  = false;
    bool                            device_output      = true;
    bool                            first_frame_logged = false;
    int                             tick_log_counter   = 0;
    int                             restart_count      = 0;
    long long                       last_sound_ms      = 0;
    long long                       last_restart_ms    = 0;
    // Reopenings of the capture since it last captured (or since Start).
    int                             reconnect_attempts = 0;
    std::array<float, 32>           bands{};
    int                             frame_counter      = 0;
    float                           smoothed_bass      = 0.0f;
    float                           rms                = 0.0f;
    float                           beat_flash         = 0.0f;
    int                             beat_index         = 0;
    int                             note               = -1;
    int                             note_candidate     = -1;
    int                             stable_count       = 0;
    float                           pitch_brightness   = 0.0f;
    int                             vu_log_counter     = 0;
    float                           random_seed        = 0.37f;
    float                           band_peak          = 0.15f;
    float                           previous_bass      = 0.0f;
    long long                       last_tick_ms       = 0;
    long long                       start_ms           = 0;

    // Transform buffers and plan, made and run on the GUI thread.
    std::unique_ptr<KervaniMusicSpectrum> spectrum;
    std::vector<float>                    samples;
    std::vector<uint32_t>                 frame;
};
