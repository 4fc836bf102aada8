/*
 * Runs the music effect on a set of devices, from opening the audio capture to advancing the
 * animation. Start keeps the devices that accept Direct mode and have LEDs, resets the analysis
 * state, then starts the capture thread and a timer. On each timeout Tick looks after the capture,
 * analyses the newest samples, updates every target's phases and band levels, and has the frames
 * rendered. Targets hold their own options and animation state, while the capture, bands and beat
 * are shared between them. Stopping ends the timer and capture and clears the target list.
 */
#include "KervaniMusicEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QDateTime>
#include <QTimer>

#include "Clock.h"
#include "KervaniBridge.h"
#include "KervaniMusicAnalysis.h"
#include "KervaniMusicCapture.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{
// Time the first opening gets before Tick treats a capture that is not running as lost.
constexpr long long RECONNECT_AFTER_MS    = 2500;
constexpr long long RECONNECT_INTERVAL_MS = 3000;
// Reopenings that say "reconnecting"; after them no capture device is taken to exist.
constexpr int       RECONNECT_ATTEMPTS    = 3;

// Status texts, translated when sent.
const char* const STATUS_NO_DEVICE     = QT_TR_NOOP("没有可用设备");
const char* const STATUS_NO_DIRECT     = QT_TR_NOOP("设备不支持 Direct 模式，无法运行音乐灯效");
const char* const STATUS_NO_LEDS       = QT_TR_NOOP("设备没有可控制的灯珠（0 LED），请重新插拔 ARGB 控制器后重新检测");
const char* const STATUS_STARTING      = QT_TR_NOOP("正在启动音频采集...");
const char* const STATUS_RECONNECTING  = QT_TR_NOOP("正在重新连接音频采集设备...");
const char* const STATUS_NO_CAPTURE    = QT_TR_NOOP("未找到音频采集设备");
const char* const STATUS_FOLLOW_MIC    = QT_TR_NOOP("正在跟随麦克风律动");
const char* const STATUS_FOLLOW_SYSTEM = QT_TR_NOOP("正在跟随系统声音律动");
const char* const STATUS_STOPPED       = QT_TR_NOOP("音乐灯效已停止");

// A preset with fewer than five colours leaves null pointers in the remaining places, which
// MusicPresetColors skips.
struct PresetColors
{
    const char* palette;
    const char* colors[5];
};

constexpr PresetColors MUSIC_PRESETS[] = {
    { "preset_aurora", { "#6A2CFF", "#D86BFF", "#5CE1FF", "#FF7AE0", "#8A5CFF" } },
    { "preset_neon",   { "#FF3D81", "#FF8A00", "#FFE600", "#00E5FF", "#7C4DFF" } },
    { "preset_sunset", { "#FF6B6B", "#FFA94D", "#FFD43B", "#FF8787", "#C2255C" } },
    { "preset_ocean",  { "#0B3D91", "#1E88E5", "#00BCD4", "#26C6DA", "#80DEEA" } },
    { "preset_forest", { "#1B5E20", "#43A047", "#8BC34A", "#CDDC39", "#009688" } },
    { "preset_white",  { "#FFFFFF" } },
};

// The result is a temporary: its constData() stays valid just until the end of the log statement
// that uses it.
QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray DeviceName(RGBController* device)
{
    return device ? QByteArray::fromStdString(device->GetName()) : QByteArray("?");
}

// Milliseconds since the epoch, the time stamp of a target's options.
long long EpochMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The stamp is wall-clock time, unlike the NowMs values used for intervals. The Direct mode index
// is looked up here and kept with the target.
KervaniMusicTarget NewTarget(RGBController* device, const KervaniMusicOptions& options)
{
    KervaniMusicTarget target;
    target.controller = device;
    target.options    = options;
    target.updated_ms  = EpochMs();
    target.direct_mode = FindDirectMode(device);
    return target;
}
}

// A name that matches no preset gives an empty list, and "preset_white" gives a single colour.
std::vector<QColor> MusicPresetColors(const QString& palette)
{
    std::vector<QColor> colors;
    for(const PresetColors& preset : MUSIC_PRESETS)
    {
        if(palette == QLatin1String(preset.palette))
        {
            for(const char* name : preset.colors)
            {
                if(name)
                {
                    colors.emplace_back(QColor::fromString(QLatin1String(name)));
                }
            }
        }
    }
    return colors;
}

// Switches the device to Direct mode and sends the change. False means the device was not
// switched, and no update was sent from here.
bool KervaniMusicEngine::PrepareDirect(RGBController* device)
{
    if(!EnsureDirectMode(device))
    {
        return false;
    }
    device->UpdateMode();
    // Waits for pending device updates unless the program is a client of a local server. An empty
    // check counts as not being a client, so it waits.
    if(!(is_local_client && is_local_client()))
    {
        device->WaitForDeviceUpdates();
    }
    return true;
}

// Time base for the tick length, the capture retries and the silence watchdog. Values from EpochMs
// must not be mixed with it.
long long KervaniMusicEngine::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now().time_since_epoch()).count();
}

KervaniMusicEngine::KervaniMusicEngine(QObject* parent, std::function<bool()> local_client_check)
    : QObject(parent), is_local_client(std::move(local_client_check))
{
    // Registration lets these types travel through queued signal connections.
    qRegisterMetaType<KervaniMusicOptions>();
    qRegisterMetaType<KervaniMusicTarget>();
    capture    = new Capture(this);
    tick_timer = new QTimer(this);
    tick_timer->setInterval(TICK_INTERVAL_MS);
    // Qt's default coarse timer may drift by about 5 percent, while a precise one aims at
    // millisecond accuracy and keeps the animation even.
    tick_timer->setTimerType(Qt::PreciseTimer);
    connect(tick_timer, &QTimer::timeout, this, &KervaniMusicEngine::Tick);
    spectrum = std::make_unique<KervaniMusicSpectrum>();
    samples.reserve(FRAME_SIZE);
}

// Stops the capture while the members are still alive, before the QObject base deletes the child
// thread and timer. Listeners get the final state even if nothing was running.
KervaniMusicEngine::~KervaniMusicEngine()
{
    LogStopRequested();
    StopInternal(true);
    emit RunningChanged(false);
}

// Must run before StopInternal, which clears the running flag logged here.
void KervaniMusicEngine::LogStopRequested()
{
    LOG_INFO("[MusicEngine] Stop requested");
    LOG_INFO("[MusicVerify] stop requested: running=%d", running ? 1 : 0);
}

void KervaniMusicEngine::SetStatus(const char* text)
{
    emit StatusChanged(tr(text));
}

// Start has already ended the previous run when this is called, so reporting "not running" is
// correct for a failed restart as well. The false is passed on as Start's own result.
bool KervaniMusicEngine::FailStart(const char* text)
{
    SetStatus(text);
    emit RunningChanged(false);
    return false;
}

// Any other text, including an empty one, selects the system sound.
bool KervaniMusicEngine::IsMic(const QString& source)
{
    return source == QStringLiteral("mic");
}

// Has no effect while the capture thread runs, so changing the source takes a StopCapture first.
void KervaniMusicEngine::StartCaptureFor(const QString& source)
{
    capture->StartCapture(!IsMic(source));
}

// Replaces any current run. Null entries, devices without Direct mode and devices without LEDs are
// dropped in that order, and the first stage that leaves nothing decides the status text. One
// usable device is enough to start.
bool KervaniMusicEngine::Start(const std::vector<RGBController*>& devices, const KervaniMusicOptions& new_options)
{
    LOG_INFO("[MusicEngine] Start devices=%zu palette=%s", devices.size(), Utf8(new_options.palette).constData());
    // Stops without the "stopped" status, because a starting or failure text follows right away.
    StopInternal(false);
    targets.clear();
    options = new_options;

    std::vector<RGBController*> present;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(present), [](RGBController* d) { return d != nullptr; });
    if(present.empty())
    {
        return FailStart(STATUS_NO_DEVICE);
    }

    std::vector<RGBController*> direct;
    for(RGBController* device : present)
    {
        // Both values are read before the switch, so the log can show the mode the device came
        // from.
        int before = device->GetActiveMode();
        int mode   = FindDirectMode(device);
        if(PrepareDirect(device))
        {
            direct.push_back(device);
            LOG_INFO("[KervaniAdvanced] music direct: device=%s before=%d direct=%d after=%d", DeviceName(device).constData(),
                     before, mode, device->GetActiveMode());
        }
    }
    if(direct.empty())
    {
        return FailStart(STATUS_NO_DIRECT);
    }

    std::vector<RGBController*> lit;
    for(RGBController* device : direct)
    {
        if(device->GetLEDCount() == 0)
        {
            LOG_WARNING("[KervaniMusic] Skipping controller with 0 LEDs");
            continue;
        }
        lit.push_back(device);
    }
    if(lit.empty())
    {
        return FailStart(STATUS_NO_LEDS);
    }

    const long long now = NowMs();
    for(RGBController* device : lit)
    {
        device->UpdateMode();
        targets.push_back(NewTarget(device, options));
    }

    bands.fill(0.0f);
    smoothed_bass      = 0.0f;
    rms                = 0.0f;
    beat_flash         = 0.0f;
    beat_index         = 0;
    stable_count       = 0;
    pitch_brightness   = 0.0f;
    vu_log_counter     = 0;
    restart_count      = 0;
    // -1 stands for no note, since 0 is a valid degree.
    note               = -1;
    note_candidate     = -1;
    // Starting above zero keeps a quiet opening from being stretched to full level: a raw band
    // energy of 0.03 gives 0.2 here instead of 1.0.
    band_peak          = 0.15f;
    // The milliseconds within the second give a fraction from 0 to 0.999; a time of 1234567 gives
    // 0.567.
    random_seed        = static_cast<float>(now % 1000) / 1000.0f;
    last_tick_ms       = now;
    start_ms           = now;
    // Counting from the start gives the watchdog its full 15 seconds before it may call the
    // capture silent.
    last_sound_ms      = now;
    // Zero means no restart yet, which lets the first one skip the interval check.
    last_restart_ms    = 0;
    reconnect_attempts = 0;
    running            = true;
    capture_announced  = false;
    first_frame_logged = false;
    tick_log_counter   = 0;

    // StopCapture gives up waiting after its time limit, so an old thread may still be finishing.
    // Tick opens the capture later in that case.
    if(!capture->isRunning())
    {
        StartCaptureFor(options.source);
    }
    tick_timer->start();

    LogStartLines(targets.size());
    SetStatus(STATUS_STARTING);
    emit RunningChanged(true);
    return true;
}

void KervaniMusicEngine::LogStartLines(std::size_t count)
{
    const KervaniMusicOptions& o = options;
    LOG_INFO("[KervaniMusic] start: %zu target(s), source=%s", count, Utf8(o.source).constData());
    LOG_INFO("[MusicVerify] start: devices=%zu source=%s palette=%s min=%d max=%d sensitivity=%d gate=%d speed=%d "
             "volume_jump=%d vu=%d saturation=%d switch=%s region=%d color=%d dynamic=%d brightness=%d beat_switch=%d "
             "custom_colors=%zu",
             count, Utf8(o.source).constData(), Utf8(o.palette).constData(), o.brightness_min, o.brightness_max,
             o.sensitivity, o.noise_gate, o.speed, o.volume_jump ? 1 : 0, o.vu_meter ? 1 : 0, o.color_saturation,
             Utf8(o.switch_mode).constData(), o.region_enabled ? 1 : 0, o.color_enabled ? 1 : 0,
             o.color_dynamic_enabled ? 1 : 0, o.brightness_enabled ? 1 : 0, o.beat_color_switch ? 1 : 0,
             o.custom_colors.size());
}

void KervaniMusicEngine::Stop()
{
    LogStopRequested();
    StopInternal(true);
    emit RunningChanged(false);
}

// Shared end of a run for Stop, Start and the destructor. It can block for up to the capture's 3
// second limit. The targets are gone afterwards, so a caller that still needs them has to copy
// them first.
void KervaniMusicEngine::StopInternal(bool announce)
{
    LOG_INFO("[MusicEngine] StopInternal announce=%d running=%d", announce ? 1 : 0, running ? 1 : 0);
    tick_timer->stop();
    capture->StopCapture();
    // Remembered before the flag is cleared, so stopping an idle engine sends no status.
    bool was_running = running;
    running          = false;
    targets.clear();
    if(announce && was_running)
    {
        SetStatus(STATUS_STOPPED);
    }
}

// During a run a known target goes through UpdateTarget, which keeps its animation phases where it
// can. Otherwise AddTarget handles it, restarting the phases of a target that is already listed.
bool KervaniMusicEngine::AddOrUpdateTarget(RGBController* controller, const KervaniMusicOptions& new_options)
{
    if(running && HasTarget(controller))
    {
        return UpdateTarget(controller, new_options);
    }
    return AddTarget(controller, new_options);
}

// Adds to the list without starting the timer or the capture. False means the device is null, has
// no Direct mode or has no LEDs.
bool KervaniMusicEngine::AddTarget(RGBController* controller, const KervaniMusicOptions& new_options)
{
    if(!controller)
    {
        return false;
    }
    // A listed device gets new options in place, which prevents a second entry and skips another
    // mode switch.
    if(KervaniMusicTarget* target = FindTarget(controller))
    {
        target->options    = new_options;
        target->hue_phase  = 0.0f;
        target->flow_phase = 0.0f;
        target->updated_ms = EpochMs();
        return true;
    }
    if(!PrepareDirect(controller))
    {
        LOG_WARNING("[KervaniMusic] skip target %s: no Direct mode", DeviceName(controller).constData());
        return false;
    }
    if(controller->GetLEDCount() == 0)
    {
        LOG_WARNING("[KervaniMusic] skip target %s: 0 LED", DeviceName(controller).constData());
        return false;
    }
    targets.push_back(NewTarget(controller, new_options));
    LOG_INFO("[KervaniMusic] target added: %s (total=%zu)", DeviceName(controller).constData(), targets.size());
    return true;
}

bool KervaniMusicEngine::UpdateTarget(RGBController* controller, const KervaniMusicOptions& new_options)
{
    KervaniMusicTarget* it = FindTarget(controller);
    if(!it)
    {
        return AddTarget(controller, new_options);
    }
    // These three options restart the animation. Other edits, such as sensitivity or brightness,
    // keep the phases so that the pattern does not jump while a slider moves.
    const bool reset = new_options.speed != it->options.speed || new_options.palette != it->options.palette ||
                       new_options.switch_mode != it->options.switch_mode;
    it->options    = new_options;
    it->updated_ms = EpochMs();
    if(reset)
    {
        it->hue_phase  = 0.0f;
        it->flow_phase = 0.0f;
    }

    // There is one capture for the whole engine, so the source given here applies to the other
    // targets too.
    if(new_options.source != options.source)
    {
        options.source = new_options.source;
        if(running)
        {
            capture->StopCapture();
            StartCaptureFor(options.source);
            // Makes Tick send the "following" text again, now for the new source.
            capture_announced = false;
        }
    }
    LOG_INFO("[KervaniMusic] target updated: %s sens=%d gate=%d speed=%d palette=%s", DeviceName(controller).constData(),
             new_options.sensitivity, new_options.noise_gate, new_options.speed, Utf8(new_options.palette).constData());
    return true;
}

// Compares pointers without reading the devices, so entries whose device has already been freed
// can be removed. The engine keeps running even when the list becomes empty.
void KervaniMusicEngine::RemoveTargets(const std::vector<RGBController*>& controllers)
{
    std::erase_if(targets, [&controllers](const KervaniMusicTarget& t) {
        return t.controller && std::find(controllers.begin(), controllers.end(), t.controller) != controllers.end();
    });
}

// An unknown device gives default options, which look the same as a target that uses the defaults;
// HasTarget tells the two apart.
KervaniMusicOptions KervaniMusicEngine::TargetOptions(RGBController* controller) const
{
    const KervaniMusicTarget* target = FindTarget(controller);
    return target ? target->options : KervaniMusicOptions();
}

bool KervaniMusicEngine::HasTarget(RGBController* controller) const
{
    return FindTarget(controller) != nullptr;
}

KervaniMusicTarget* KervaniMusicEngine::FindTarget(RGBController* controller)
{
    // as_const selects the const overload; without it this function would call itself. Casting the
    // const away is valid because the engine is not const here.
    return const_cast<KervaniMusicTarget*>(std::as_const(*this).FindTarget(controller));
}

// The pointer leads into the vector, so adding or removing targets makes it invalid.
const KervaniMusicTarget* KervaniMusicEngine::FindTarget(RGBController* controller) const
{
    auto it = std::find_if(targets.begin(), targets.end(),
                           [controller](const KervaniMusicTarget& t) { return t.controller == controller; });
    return it == targets.end() ? nullptr : &*it;
}

// One step of the animation. The order matters: the capture state is settled first, then the
// analysis fills the shared bands, then the targets follow them, and rendering comes last.
void KervaniMusicEngine::Tick()
{
    if(!running)
    {
        return;
    }
    const long long now = NowMs();

    // Reconnect a capture that ended, at most every 3 s after the first 2.5 s.
    if(now - start_ms > RECONNECT_AFTER_MS && !capture->IsCapturing() &&
       (last_restart_ms == 0 || now - last_restart_ms >= RECONNECT_INTERVAL_MS))
    {
        // The silence watchdog uses the same time stamp, so a reconnect also postpones its next
        // restart.
        last_restart_ms = now;
        StartCaptureFor(options.source);
        // Still retried every 3 s: a device plugged in later is followed.
        SetStatus(++reconnect_attempts > RECONNECT_ATTEMPTS ? STATUS_NO_CAPTURE : STATUS_RECONNECTING);
    }
    if(capture->IsCapturing() && reconnect_attempts > 0)
    {
        // The reconnect texts are replaced by the source followed now.
        reconnect_attempts = 0;
        capture_announced  = false;
    }
    if(capture->IsCapturing() && !capture_announced)
    {
        capture_announced = true;
        SetStatus(IsMic(options.source) ? STATUS_FOLLOW_MIC : STATUS_FOLLOW_SYSTEM);
    }

    // The limits keep a delayed tick from making the animation leap: after a 500 ms stall it moves
    // on by 100 ms.
    const float dt = std::clamp(static_cast<float>(now - last_tick_ms) / 1000.0f, 0.008f, 0.1f);
    last_tick_ms   = now;

    AnalyzeAudio();

    // Band levels rise fast and fall slowly; both rates depend on dt alone.
    const float rise = 1.0f - std::exp(-34.0f * dt);
    const float fall = 1.0f - std::exp(-8.5f * dt);
    for(KervaniMusicTarget& target : targets)
    {
        const KervaniMusicOptions& o = target.options;
        const float s = static_cast<float>(std::clamp(o.speed, 0, 200)) / 100.0f;
        // Phases run from 0 to 1 and wrap. At speed 100 the hue takes about 3.5 s per turn and the
        // flow 2.7 s; at speed 0 the added constants still move them, in 125 s and 50 s.
        target.hue_phase  = std::fmod(target.hue_phase + (std::pow(s, 1.7f) * 0.28f + 0.008f) * dt, 1.0f);
        target.flow_phase = std::fmod(target.flow_phase + (std::pow(s, 1.5f) * 0.35f + 0.02f) * dt, 1.0f);

        // Per-target band levels with the input gain and noise gate.
        const float sens    = static_cast<float>(std::clamp(o.sensitivity, 20, 300)) / 100.0f;
        const float gate    = static_cast<float>(std::clamp(o.noise_gate, 0, 100)) / 100.0f;
        for(std::size_t i = 0; i < target.band_levels.size(); i++)
        {
            float v = std::clamp(bands[i] * sens, 0.0f, 1.0f);
            // A full gate mutes the band and avoids dividing by zero in the branch below.
            if(gate >= 0.999f)
            {
                v = 0.0f;
            }
            else if(gate > 0.0f)
            {
                // What passes the gate is stretched back to the full range, so loud bands still
                // reach 1. A band of 0.5 at sensitivity 150 becomes 0.75, and a gate of 20 turns
                // that into about 0.69.
                v = std::max(0.0f, (v - gate) / (1.0f - gate));
            }
            float& level = target.band_levels[i];
            level += (v - level) * (v > level ? rise : fall);
        }
    }

    // A beat sets the flash to 1 during the analysis, and here it halves about every 0.13 s,
    // independent of the tick length.
    beat_flash *= std::exp(-5.2f * dt);
    RenderFrames();

    // The meter is full from an rms of about 0.167; 0.1 shows as 60 percent.
    const int level_percent = std::clamp(static_cast<int>(std::floor(rms * 600.0f)), 0, 100);
    emit LevelChanged(level_percent);

    if(++tick_log_counter >= 30)
    {
        tick_log_counter               = 0;
        // The target list can be empty during a run, so the engine's own options stand in for the
        // log.
        const KervaniMusicOptions& o   = targets.empty() ? options : targets.front().options;
        const float                top = *std::max_element(bands.begin(), bands.end());
        LOG_DEBUG("[MusicVerify] tick: rms=%d bass=%.3f beat_index=%d palette=%s vu=%d saturation=%d switch=%s "
                 "hardware_output=%d",
                 static_cast<int>(rms * 600.0f), static_cast<double>(smoothed_bass), beat_index,
                 Utf8(o.palette).constData(), o.vu_meter ? 1 : 0, o.color_saturation, Utf8(o.switch_mode).constData(),
                 device_output ? 1 : 0);
        LOG_DEBUG("[KervaniMusic] targets=%zu rms=%.4f bass=%.3f bands0=%.3f maxband=%.3f", targets.size(),
                 static_cast<double>(rms), static_cast<double>(smoothed_bass), static_cast<double>(bands[0]),
                 static_cast<double>(top));
    }
}
