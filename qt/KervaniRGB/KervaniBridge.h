#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <QColor>
#include <QList>
#include <QString>

#include "RGBControllerTypes.h"

class RGBController;

// ---- Effect vocabulary

// The basic effects the effects page and the device page offer.
enum KervaniEffectType : int
{
    KERVANI_EFFECT_OFF       = 0,
    KERVANI_EFFECT_STATIC    = 1,
    KERVANI_EFFECT_BREATHING = 2,
    KERVANI_EFFECT_CYCLING   = 3,
    KERVANI_EFFECT_RANDOM    = 4,
    KERVANI_EFFECT_WAVE      = 5,
    KERVANI_EFFECT_RAINBOW   = 6,
    KERVANI_EFFECT_MUSIC     = 7,
};

// English effect name handed to the bridge and the router ("Static" for an unknown type).
QString EffectTypeName(KervaniEffectType type);
// Translated label and description of the effect type.
QString EffectTypeLabel(KervaniEffectType type);
QString EffectTypeDescription(KervaniEffectType type);
// Translated display label of a device_type value.
QString DeviceTypeLabel(uint32_t type);

// ---- Colour functions (all results are opaque)

rgb_color ToDeviceColor(const QColor& color);
QColor    FromDeviceColor(rgb_color color);
QColor    LerpColor(const QColor& a, const QColor& b, double f);
QColor    ScaleColor(const QColor& c, double f);
QColor    SamplePalette(std::span<const QColor> colors, const QColor& fallback, double x);

// The same arithmetic on plain channels, inline, for loops over every LED.
struct KervaniRgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

inline KervaniRgb ToKervaniRgb(const QColor& c)
{
    return { c.red(), c.green(), c.blue() };
}

inline rgb_color ToDeviceColor(KervaniRgb c)
{
    return ToRGBColor(c.r, c.g, c.b);
}

// A channel value truncated toward zero and kept in 0..255.
inline int ChannelOf(double v)
{
    return std::clamp(static_cast<int>(v), 0, 255);
}

inline KervaniRgb LerpRgb(KervaniRgb a, KervaniRgb b, double f)
{
    f = std::clamp(f, 0.0, 1.0);
    return { ChannelOf(a.r + (b.r - a.r) * f), ChannelOf(a.g + (b.g - a.g) * f), ChannelOf(a.b + (b.b - a.b) * f) };
}

inline KervaniRgb ScaleRgb(KervaniRgb c, double f)
{
    f = std::clamp(f, 0.0, 1.0);
    return { ChannelOf(c.r * f), ChannelOf(c.g * f), ChannelOf(c.b * f) };
}

// Where x (clamped to 0..1) falls on a palette of m >= 2 colours: the entry
// below it and the fraction towards the next.
inline std::size_t PaletteStep(std::size_t m, double x, double& fraction)
{
    double      s = static_cast<double>(m - 1) * std::clamp(x, 0.0, 1.0);
    std::size_t j = std::min(static_cast<std::size_t>(s), m - 1);
    fraction      = s - static_cast<double>(j);
    return j;
}

inline KervaniRgb SamplePaletteRgb(std::span<const KervaniRgb> colors, KervaniRgb fallback, double x)
{
    if(colors.size() < 2)
    {
        return colors.empty() ? fallback : colors[0];
    }
    double      f = 0.0;
    std::size_t j = PaletteStep(colors.size(), x, f);
    return LerpRgb(colors[j], colors[std::min(j + 1, colors.size() - 1)], f);
}

// ---- Device bridge (every function accepts a null device)

int     FindModeByName(RGBController* device, const QString& name);
int     FindDirectMode(RGBController* device);
bool    EnsureDirectMode(RGBController* device);
// The same with the Direct mode's index already known (-1: none).
bool    EnsureDirectMode(RGBController* device, int direct);

// What a frame loop needs of a device, read only when its data lock is free at
// once: a device that another thread holds, even to read, refuses a frame
// anyway, so the loop skips it for this frame instead of waiting.
struct DeviceFrameState
{
    std::size_t leds        = 0;
    int         active_mode = 0;
};
bool    TryFrameState(RGBController* device, DeviceFrameState& state);
bool    ApplyDirectColors(RGBController* device, const QList<QColor>& colors, int brightness);
// Each entry for one LED: colours[(start + i) mod n].
inline QList<QColor> StripFrame(const std::vector<QColor>& colors, std::size_t leds, std::size_t start)
{
    QList<QColor> frame;
    for(std::size_t i = 0; i < leds && !colors.empty(); i++)
    {
        frame.append(colors[(start + i) % colors.size()]);
    }
    return frame;
}
bool    ApplyEffectByName(RGBController* device, const QString& name, const QColor& color, int brightness,
                          int speed, unsigned int direction, const std::vector<QColor>& colors);
QString ActiveModeName(RGBController* device);
int     ModeBrightnessPercent(RGBController* device, int mode_idx);
int     ModeSpeedPercent(RGBController* device, int mode_idx);
int     ModeDirection(RGBController* device, int mode_idx);
QColor  ModeFirstColor(RGBController* device, int mode_idx);
bool    IsKervaniDevice(RGBController* device);

// The LED counts a zone takes: its minimum to its maximum (100 when the device
// reports no maximum) when its size can change, else only the count it has.
struct ZoneCountRange
{
    int minimum = 0;
    int maximum = 0;
};
ZoneCountRange ZoneCountRangeOf(RGBController* device, uint32_t zone);
bool    IsMotherboardController(RGBController* device);

// A percent (clamped to 0..100) in a mode's range 0..maximum, and back.
uint32_t PercentToModeValue(uint32_t maximum, int percent);
int      ModeValueToPercent(uint32_t value, uint32_t maximum);

// Hardware mode names to try for an effect the device has no mode for, in order.
std::vector<QString> EffectModeAliases(const QString& effect);

// ---- Temperature sources

// Which reading the temperature effect uses: 0 CPU, 1 graphics card, 2 none.
void SetTemperatureSource(int source);
int  TemperatureSource();

// Cached readings in whole degrees Celsius, -1 when unavailable. They return
// at once: a stale reading is refreshed on a worker thread, so a frame never
// waits for a sensor.
int ReadCpuTemperature();
int ReadGpuTemperature();

// Where the CPU reading looks: the sensor file another process keeps current
// ("config/kv_temperature.json" beside the executable by default) and the
// sysfs root of the hwmon and thermal sensors.
struct KervaniTemperaturePaths
{
    std::string sensor_file;
    std::string sys_root; // empty: the process-wide sysfs root
};
void                    SetTemperaturePaths(const KervaniTemperaturePaths& paths);
KervaniTemperaturePaths TemperaturePaths();

// One blocking CPU reading: the sensor file when its reading is at most 10 s
// old at `now_epoch_s`, else the sysfs sensors; -1 when neither has one.
int ReadCpuTemperatureFrom(const KervaniTemperaturePaths& paths, long long now_epoch_s);

// A reading refreshed at most once per interval (on the Clock). Get() returns
// the cached value and, when it is stale, hands one refresh to `run`, which
// the process's readings point at a worker thread.
class KervaniTemperatureCache
{
public:
    using Reader = std::function<int()>;
    // Returns false when it could not take the job.
    using Runner = std::function<bool(std::function<void()>)>;

    KervaniTemperatureCache(long long interval_ms, Reader reader, Runner run);
    int Get();

private:
    void Refresh();

    long long              interval_ms;
    Reader                 reader;
    Runner                 run;
    std::atomic<int>       value{-1};
    std::atomic<bool>      in_flight{false};
    std::mutex             time_lock;
    bool                   refreshed_once = false;
    long long              last_refresh_ms = 0;
};
