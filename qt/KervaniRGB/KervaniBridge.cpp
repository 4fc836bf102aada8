/*
 * Translates effect names, percentages and QColors into the modes, value ranges and packed colours
 * of an RGBController, and serves cached CPU and GPU temperatures. An effect name is tried as a
 * mode name, then through the alias table, and last falls back to a direct mode; the settings are
 * written to that mode before UpdateMode is called. Temperature calls return the cache's current
 * value and, once it is stale, post a refresh to a single worker thread. Mode lookups report
 * failure as -1, which EnsureDirectMode and the functions that read a mode's settings accept as
 * input.
 */
#include "KervaniBridge.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <deque>
#include <filesystem>
#include <thread>

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include "AtomicFile.h"
#include "Clock.h"
#include "JsonText.h"
#include "LogManager.h"
#include "RGBController.h"
#include "platform/TemperatureSensors.h"

namespace
{
// The context must stay the same as in the QT_TRANSLATE_NOOP entries below, or their translations
// are not found. The lookup happens at each call, so the tables can hold plain source text.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Kervani", text);
}

int ClampPercent(int percent)
{
    return std::clamp(percent, 0, 100);
}

// Applied to both sides of a name comparison, so " Static" and "static" count as the same mode.
QString Normalized(const QString& text)
{
    return text.trimmed().toLower();
}

// Memory modules take a second mode write this long after the first.
constexpr long long DRAM_MODE_REPEAT_MS = 45;

struct EffectTypeText
{
    const char* name;
    const char* label;
    const char* description;
};

// EffectTypeEntry uses the enum value as the index, so the rows must keep the order of
// KervaniEffectType; a row added in the middle would shift the names after it.
constexpr EffectTypeText EFFECT_TYPES[] = {
    { "Off",       QT_TRANSLATE_NOOP("Kervani", "关闭灯效"),     QT_TRANSLATE_NOOP("Kervani", "关闭所有灯光") },
    { "Static",    QT_TRANSLATE_NOOP("Kervani", "静态灯效"),     QT_TRANSLATE_NOOP("Kervani", "单色常亮") },
    { "Breathing", QT_TRANSLATE_NOOP("Kervani", "呼吸灯效"),     QT_TRANSLATE_NOOP("Kervani", "明暗呼吸") },
    { "Cycling",   QT_TRANSLATE_NOOP("Kervani", "色彩循环"),     QT_TRANSLATE_NOOP("Kervani", "颜色循环流动") },
    { "Random",    QT_TRANSLATE_NOOP("Kervani", "随机灯效"),     QT_TRANSLATE_NOOP("Kervani", "随机颜色变化") },
    { "Wave",      QT_TRANSLATE_NOOP("Kervani", "波浪灯效"),     QT_TRANSLATE_NOOP("Kervani", "颜色波浪推进") },
    { "Rainbow",   QT_TRANSLATE_NOOP("Kervani", "彩虹灯效"),     QT_TRANSLATE_NOOP("Kervani", "七色光谱流动") },
    { "Music",     QT_TRANSLATE_NOOP("Kervani", "高级音乐灯效"), QT_TRANSLATE_NOOP("Kervani", "跟随系统声音律动") },
};

// Gives null for a value outside the table, which leaves the fallback to the caller: Static for
// the name and label, an empty text for the description.
const EffectTypeText* EffectTypeEntry(KervaniEffectType type)
{
    int idx = static_cast<int>(type);
    return (idx >= 0 && idx < static_cast<int>(std::size(EFFECT_TYPES))) ? &EFFECT_TYPES[idx] : nullptr;
}

struct DeviceTypeText
{
    uint32_t    type;
    const char* label;
};

constexpr DeviceTypeText DEVICE_TYPE_LABELS[] = {
    { DEVICE_TYPE_MOTHERBOARD, QT_TRANSLATE_NOOP("Kervani", "主板") },
    { DEVICE_TYPE_DRAM,        QT_TRANSLATE_NOOP("Kervani", "内存") },
    { DEVICE_TYPE_GPU,         QT_TRANSLATE_NOOP("Kervani", "显卡") },
    { DEVICE_TYPE_COOLER,      QT_TRANSLATE_NOOP("Kervani", "散热器") },
    { DEVICE_TYPE_LEDSTRIP,    QT_TRANSLATE_NOOP("Kervani", "LED 灯带") },
    { DEVICE_TYPE_KEYBOARD,    QT_TRANSLATE_NOOP("Kervani", "键盘") },
    { DEVICE_TYPE_MOUSE,       QT_TRANSLATE_NOOP("Kervani", "鼠标") },
    { DEVICE_TYPE_HEADSET,     QT_TRANSLATE_NOOP("Kervani", "耳机") },
    { DEVICE_TYPE_LIGHT,       QT_TRANSLATE_NOOP("Kervani", "灯具") },
    { DEVICE_TYPE_CASE,        QT_TRANSLATE_NOOP("Kervani", "机箱") },
};

// Effect names a device may lack, with the hardware modes to try instead.
struct EffectAlias
{
    const char*                 key;
    std::vector<const char*>    modes;
};

// Keys are lower case because they are compared with a Normalized name. The modes of a row stand
// in order of preference, as ApplyEffectByName takes the first one the device has.
const std::vector<EffectAlias>& EffectAliasTable()
{
    static const std::vector<EffectAlias> table = {
        { "static",             { "Static", "Direct", "Chase Fade" } },
        { "off",                { "Static", "Direct", "Chase Fade" } },
        { "breathing",          { "Breathing", "Breath", "Pulse", "Chase Fade", "Static" } },
        { "cycling",            { "Cycling", "Color Cycle", "Spectrum Cycle", "Spectrum", "Chase Fade", "Rainbow" } },
        { "random",             { "Random", "Random Fade", "Random Flash", "Chase Fade" } },
        { "wave",               { "Wave", "Water", "Chase", "Chase Fade" } },
        { "water",              { "Water", "Wave", "Chase" } },
        { "rainbow",            { "Rainbow", "Spectrum", "Color Cycle", "Chase Fade" } },
        { "multicolor cycling", { "Multicolor CYCLING", "Spectrum", "Rainbow", "Chase Fade" } },
        { "sunrise",            { "Sunrise", "Random", "Chase Fade" } },
        { "rotate star",        { "Rotate Star", "Rotate", "Chase" } },
        { "meteor",             { "Meteor", "Chase", "Chase Fade" } },
        { "cycle breathing",    { "Cycle Breathing", "Breathing", "Chase Fade" } },
        { "raining",            { "Raining", "Rain", "Meteor", "Chase Fade" } },
    };
    return table;
}

// Matches any effect name that begins with it.
constexpr const char* MULTICOLOR_WATER_PREFIX = "multicolor water";
const std::vector<const char*> MULTICOLOR_WATER_MODES = { "Multicolor Water 1", "Multicolor Water 2", "Water", "Chase" };

// A mode that reports any one of these axes gets the direction value.
constexpr uint32_t DIRECTION_FLAGS = MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD | MODE_FLAG_HAS_DIRECTION_HV;

bool ModeIndexValid(RGBController* device, int mode_idx)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return device && mode_idx >= 0 && static_cast<std::size_t>(mode_idx) < device->GetModeCount();
}

// Expects a brightness already clamped to 0..100. The integer division rounds down: 255 at 50
// percent becomes 127.
rgb_color ScaledDeviceColor(const QColor& color, int clamped_brightness)
{
    if(clamped_brightness >= 100)
    {
        return ToDeviceColor(color);
    }
    return ToRGBColor(color.red() * clamped_brightness / 100, color.green() * clamped_brightness / 100,
                      color.blue() * clamped_brightness / 100);
}

void WriteModeColors(RGBController* device, uint32_t mode_idx, const std::vector<QColor>& list, const QColor& single)
{
    // An empty list stands for one entry filled with the single colour.
    std::size_t count = list.empty() ? 1 : list.size();
    uint32_t    max   = device->GetModeColorsMax(mode_idx);
    // A reported maximum of 0 sets no limit here; otherwise surplus colours are dropped, so five
    // colours for a mode that holds two leave the first two.
    if(max != 0 && max < count)
    {
        count = max;
    }
    device->SetModeColorsCount(mode_idx, count);
    for(std::size_t i = 0; i < count; i++)
    {
        device->SetModeColor(mode_idx, static_cast<uint32_t>(i), ToDeviceColor(list.empty() ? single : list[i]));
    }
}

void WritePerLedColors(RGBController* device, const std::vector<QColor>& list, const QColor& single)
{
    if(list.size() < 2)
    {
        device->SetAllColors(ToDeviceColor(list.empty() ? single : list.front()));
        return;
    }
    std::size_t n = device->GetLEDCount();
    for(std::size_t i = 0; i < n; i++)
    {
        // The list repeats along the LEDs: with three colours, LED 4 takes index 4 % 3 = 1, the
        // second colour.
        device->SetColor(static_cast<uint32_t>(i), ToDeviceColor(list[i % list.size()]));
    }
}
}

// ---- Effect vocabulary

QString EffectTypeName(KervaniEffectType type)
{
    const EffectTypeText* e = EffectTypeEntry(type);
    return QString::fromLatin1(e ? e->name : "Static");
}

QString EffectTypeLabel(KervaniEffectType type)
{
    const EffectTypeText* e = EffectTypeEntry(type);
    return Tr(e ? e->label : EFFECT_TYPES[KERVANI_EFFECT_STATIC].label);
}

QString EffectTypeDescription(KervaniEffectType type)
{
    const EffectTypeText* e = EffectTypeEntry(type);
    return e ? Tr(e->description) : QString();
}

QString DeviceTypeLabel(uint32_t type)
{
    // Only the listed types have their own label; any other type falls through to the general one
    // below.
    for(const DeviceTypeText& entry : DEVICE_TYPE_LABELS)
    {
        if(entry.type == type)
        {
            return Tr(entry.label);
        }
    }
    return Tr(QT_TRANSLATE_NOOP("Kervani", "其他设备"));
}

// ---- Colour functions

rgb_color ToDeviceColor(const QColor& color)
{
    // Alpha is not passed on, and a colour held as HSV is converted by the channel getters.
    return ToRGBColor(color.red(), color.green(), color.blue());
}

QColor FromDeviceColor(rgb_color color)
{
    return QColor(RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color));
}

namespace
{
QColor FromRgb(KervaniRgb c)
{
    return QColor(c.r, c.g, c.b);
}
}

QColor LerpColor(const QColor& a, const QColor& b, double f)
{
    return FromRgb(LerpRgb(ToKervaniRgb(a), ToKervaniRgb(b), f));
}

QColor ScaleColor(const QColor& c, double f)
{
    return FromRgb(ScaleRgb(ToKervaniRgb(c), f));
}

// PaletteStep returns the index of the left colour and sets f, the share of the way to the next
// one. No colours give the fallback unchanged.
QColor SamplePalette(std::span<const QColor> colors, const QColor& fallback, double x)
{
    if(colors.empty())
    {
        return fallback;
    }
    if(colors.size() == 1)
    {
        // Goes through KervaniRgb so that a single colour loses its alpha just as a blended one
        // does.
        return FromRgb(ToKervaniRgb(colors[0]));
    }
    double      f = 0.0;
    std::size_t j = PaletteStep(colors.size(), x, f);
    // The index is capped so that a step on the last colour blends it with itself instead of
    // reading past the end.
    return LerpColor(colors[j], colors[std::min(j + 1, colors.size() - 1)], f);
}

// ---- Device bridge

uint32_t PercentToModeValue(uint32_t maximum, int percent)
{
    // The product is formed in 64 bits because a large maximum times 100 would overflow 32. Adding
    // 50 rounds to the nearest value: 50 percent of 255 is (12750 + 50) / 100 = 128. Clamping
    // first keeps a negative percentage from wrapping around in the unsigned cast.
    return static_cast<uint32_t>((static_cast<uint64_t>(maximum) * static_cast<uint64_t>(ClampPercent(percent)) + 50) / 100);
}

int ModeValueToPercent(uint32_t value, uint32_t maximum)
{
    if(maximum == 0)
    {
        return 0;
    }
    // Rounds to the nearest percent by adding half the maximum: 128 of 255 is (12800 + 127) / 255
    // = 50, which returns the percentage that PercentToModeValue turned into 128.
    return static_cast<int>((static_cast<uint64_t>(value) * 100 + maximum / 2) / maximum);
}

// Returns the substitutes in order of preference, or an empty list for an unknown effect, which
// sends ApplyEffectByName on to the direct mode.
std::vector<QString> EffectModeAliases(const QString& effect)
{
    QString              key = Normalized(effect);
    std::vector<QString> out;
    const std::vector<const char*>* modes = nullptr;
    for(const EffectAlias& alias : EffectAliasTable())
    {
        if(key == QLatin1String(alias.key))
        {
            modes = &alias.modes;
            break;
        }
    }
    // Exact keys go first; the prefix then catches numbered variants such as "Multicolor Water 2",
    // which have no row of their own.
    if(!modes && key.startsWith(QLatin1String(MULTICOLOR_WATER_PREFIX)))
    {
        modes = &MULTICOLOR_WATER_MODES;
    }
    if(modes)
    {
        for(const char* m : *modes)
        {
            out.push_back(QString::fromLatin1(m));
        }
    }
    return out;
}

// Returns the index of the first match, or -1 for a null device or a name it does not have.
int FindModeByName(RGBController* device, const QString& name)
{
    if(!device)
    {
        return -1;
    }
    QString     wanted = Normalized(name);
    std::size_t count  = device->GetModeCount();
    for(std::size_t i = 0; i < count; i++)
    {
        if(Normalized(QString::fromStdString(device->GetModeName(static_cast<uint32_t>(i)))) == wanted)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindDirectMode(RGBController* device)
{
    if(!device)
    {
        return -1;
    }
    int direct = FindModeByName(device, QStringLiteral("Direct"));
    if(direct >= 0)
    {
        return direct;
    }
    std::size_t count = device->GetModeCount();
    // Without a mode called "Direct", the first one with per-LED colours serves, since it too lets
    // each LED be set separately.
    for(std::size_t i = 0; i < count; i++)
    {
        if(device->GetModeColorMode(static_cast<uint32_t>(i)) == MODE_COLORS_PER_LED)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool EnsureDirectMode(RGBController* device)
{
    // A null device needs no test here: FindDirectMode answers -1 for it, and the other overload
    // returns false before touching the device.
    return EnsureDirectMode(device, FindDirectMode(device));
}

// For callers that already hold the index and want to avoid the name search. The device may be
// null only when direct is negative.
bool EnsureDirectMode(RGBController* device, int direct)
{
    if(direct < 0)
    {
        return false;
    }
    // Skipping the write when the mode is already active makes repeated calls cheap, with no
    // further UpdateMode.
    if(device->GetActiveMode() != direct)
    {
        device->SetActiveMode(direct);
        device->UpdateMode();
    }
    return true;
}

// Takes a snapshot of the LED count and active mode without waiting: if another thread holds the
// device's lock, it returns false and leaves state as it was, so the caller must not use state
// after a failure.
bool TryFrameState(RGBController* device, DeviceFrameState& state)
{
    if(device == nullptr)
    {
        return false;
    }
    std::unique_lock<std::shared_mutex> lock(device->access_mutex, std::try_to_lock);
    if(!lock.owns_lock())
    {
        return false;
    }
    const int active  = device->active_mode;
    state.leds        = device->colors.size();
    // An active mode outside the list is reported as 0, so that state never carries a negative or
    // too large index; with an empty list, 0 still names no mode.
    state.active_mode = (active >= 0 && static_cast<std::size_t>(active) < device->modes.size()) ? active : 0;
    return true;
}

bool ApplyDirectColors(RGBController* device, const QList<QColor>& colors, int brightness)
{
    if(!device || colors.isEmpty())
    {
        return false;
    }
    int direct = FindDirectMode(device);
    if(direct < 0)
    {
        LOG_INFO("[Kervani] direct colors: device=%s no direct mode (modes=%u)", device->GetName().c_str(),
                 static_cast<unsigned int>(device->GetModeCount()));
        return false;
    }
    device->SetActiveMode(direct);
    std::size_t n = device->GetLEDCount();
    LOG_INFO("[Kervani] direct colors: device=%s mode=%d leds=%u colors=%u", device->GetName().c_str(), direct,
             static_cast<unsigned int>(n), static_cast<unsigned int>(colors.size()));
    // Clamped once before the loop, because ScaledDeviceColor relies on a value within 0..100.
    int level = ClampPercent(brightness);
    for(std::size_t i = 0; i < n; i++)
    {
        // Fewer colours than LEDs repeat from the start, and surplus colours are left unused.
        device->SetColor(static_cast<uint32_t>(i), ScaledDeviceColor(colors[static_cast<qsizetype>(i % colors.size())], level));
    }
    device->UpdateLEDs();
    return true;
}

bool ApplyEffectByName(RGBController* device, const QString& name, const QColor& color, int brightness,
                       int speed, unsigned int direction, const std::vector<QColor>& colors)
{
    if(!device)
    {
        return false;
    }
    // The device's own mode name wins over the aliases. For "Breathing" on a device that has only
    // "Pulse" and "Static", the name fails, "Breath" fails and "Pulse" is taken, as it stands
    // before "Static" in the row.
    int mode_idx = FindModeByName(device, name);
    if(mode_idx < 0)
    {
        for(const QString& candidate : EffectModeAliases(name))
        {
            mode_idx = FindModeByName(device, candidate);
            if(mode_idx >= 0)
            {
                break;
            }
        }
    }
    if(mode_idx < 0)
    {
        // Last resort when neither the name nor an alias exists: the effect is replaced by a
        // direct mode, and the call still returns true.
        mode_idx = FindDirectMode(device);
    }
    if(mode_idx < 0)
    {
        LOG_WARNING("[Kervani] Effect mode '%s' not found on controller '%s' (%u modes)", name.toUtf8().constData(),
                    device->GetName().c_str(), static_cast<unsigned int>(device->GetModeCount()));
        return false;
    }

    uint32_t m     = static_cast<uint32_t>(mode_idx);
    uint32_t flags = device->GetModeFlags(m);
    device->SetActiveMode(mode_idx);
    // Mode colours take precedence: a mode with both flags gets its own colour list and no per-LED
    // colours. The flags also decide which of the settings below are written, so a mode without
    // speed or brightness keeps its values.
    if(flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        WriteModeColors(device, m, colors, color);
    }
    else if(flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        WritePerLedColors(device, colors, color);
    }
    if(flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        device->SetModeBrightness(m, PercentToModeValue(device->GetModeBrightnessMax(m), brightness));
    }
    if(flags & MODE_FLAG_HAS_SPEED)
    {
        device->SetModeSpeed(m, PercentToModeValue(device->GetModeSpeedMax(m), speed));
    }
    if(flags & DIRECTION_FLAGS)
    {
        device->SetModeDirection(m, direction);
    }
    // Comes after all the settings, so that the mode is sent once with its colours, brightness,
    // speed and direction in place.
    device->UpdateMode();
    if(device->GetDeviceType() == DEVICE_TYPE_DRAM)
    {
        // The pause blocks the calling thread, so applying an effect to a memory module takes at
        // least that long.
        Clock::SleepMs(DRAM_MODE_REPEAT_MS);
        device->UpdateMode();
    }
    return true;
}

QString ActiveModeName(RGBController* device)
{
    if(!device)
    {
        return QString();
    }
    int active = device->GetActiveMode();
    // The reported index can lie outside the mode list, for example when negative; the name is
    // then given as unknown.
    if(!ModeIndexValid(device, active))
    {
        return Tr(QT_TRANSLATE_NOOP("Kervani", "未知"));
    }
    return QString::fromStdString(device->GetModeName(static_cast<uint32_t>(active)));
}

int ModeBrightnessPercent(RGBController* device, int mode_idx)
{
    if(!device || mode_idx < 0)
    {
        return 100;
    }
    uint32_t m   = static_cast<uint32_t>(mode_idx);
    uint32_t max = device->GetModeBrightnessMax(m);
    // A mode without adjustable brightness counts as fully bright. A maximum of 0 is treated
    // alike, since ModeValueToPercent would turn it into 0 percent.
    if(!(device->GetModeFlags(m) & MODE_FLAG_HAS_BRIGHTNESS) || max == 0)
    {
        return 100;
    }
    return ModeValueToPercent(device->GetModeBrightness(m), max);
}

int ModeSpeedPercent(RGBController* device, int mode_idx)
{
    if(!device || mode_idx < 0)
    {
        return 50;
    }
    uint32_t m   = static_cast<uint32_t>(mode_idx);
    uint32_t max = device->GetModeSpeedMax(m);
    // The middle value stands in when speed cannot be set or has no range.
    if(!(device->GetModeFlags(m) & MODE_FLAG_HAS_SPEED) || max == 0)
    {
        return 50;
    }
    return ModeValueToPercent(device->GetModeSpeed(m), max);
}

int ModeDirection(RGBController* device, int mode_idx)
{
    if(!device || mode_idx < 0)
    {
        return 1;
    }
    return static_cast<int>(device->GetModeDirection(static_cast<uint32_t>(mode_idx)));
}

QColor ModeFirstColor(RGBController* device, int mode_idx)
{
    // White stands in for a missing device or mode and for a mode without colours, where reading
    // index 0 would find no entry.
    if(!device || mode_idx < 0 || device->GetModeColorsCount(static_cast<uint32_t>(mode_idx)) == 0)
    {
        return QColor(255, 255, 255);
    }
    return FromDeviceColor(device->GetModeColor(static_cast<uint32_t>(mode_idx), 0));
}

// The device must not be null. The result has minimum <= maximum in both branches, so it can be
// used directly as the limits of an input field.
ZoneCountRange ZoneCountRangeOf(RGBController* device, uint32_t zone)
{
    constexpr uint32_t UNREPORTED_LIMIT = 100;
    // Counts arrive unsigned; capping them at INT32_MAX keeps the conversion to int from turning a
    // huge one negative.
    const auto         as_int = [](uint32_t value) { return static_cast<int>(std::min<uint32_t>(value, INT32_MAX)); };
    const int          count  = as_int(device->GetLEDsInZone(zone));
    // A zone with neither resize flag has a fixed size, expressed as a range holding only its
    // present count.
    if((device->GetZoneFlags(zone) & (ZONE_FLAG_RESIZE_EFFECTS_ONLY | ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE)) == 0)
    {
        return { count, count };
    }
    const uint32_t maximum = device->GetZoneLEDsMax(zone);
    const int      minimum = as_int(device->GetZoneLEDsMin(zone));
    // A maximum of 0 is replaced by 100, and the outer max keeps the range in order: a minimum of
    // 0 then gives 0..100, a minimum of 120 gives 120..120.
    return { minimum, std::max(minimum, as_int(maximum == 0 ? UNREPORTED_LIMIT : maximum)) };
}

bool IsKervaniDevice(RGBController* device)
{
    if(!device)
    {
        return false;
    }
    // Upper case to match the converted vendor and name, which makes the search ignore case; a
    // match anywhere in either text is enough.
    const QString brand = QStringLiteral("KERVANI");
    return QString::fromStdString(device->GetVendor()).toUpper().contains(brand)
        || QString::fromStdString(device->GetName()).toUpper().contains(brand);
}

bool IsMotherboardController(RGBController* device)
{
    return device && device->GetDeviceType() == DEVICE_TYPE_MOTHERBOARD;
}

// ---- Temperature sources

namespace
{
// Cache intervals of the two readings.
constexpr long long CPU_REFRESH_MS = 3000;
constexpr long long GPU_REFRESH_MS = 2000;
// A sensor file reading older than this is stale.
constexpr long long SENSOR_FILE_MAX_AGE_S = 10;
// The sensor file is a small JSON object.
constexpr std::uintmax_t SENSOR_FILE_MAX_BYTES = 64 * 1024;
// Largest number of refreshes waiting at once (one per reading).
constexpr std::size_t TEMPERATURE_QUEUE_MAX = 4;

// Atomic so that one thread can set it while another reads it without sharing a lock.
std::atomic<int> temperature_source{0};

// Guards both variables below: the worker thread reads the paths while other code may be replacing
// them.
std::mutex              paths_lock;
KervaniTemperaturePaths configured_paths;
bool                    paths_configured = false;

std::string DefaultSensorFile()
{
    // Qt knows the program's directory only while an application object exists. Without one the
    // link /proc/self/exe is resolved, and if that fails the path is relative to the working
    // directory.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if(dir.isEmpty())
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        dir = ec ? QStringLiteral(".") : QString::fromStdString(exe.parent_path().string());
    }
    return (dir + QStringLiteral("/config/kv_temperature.json")).toStdString();
}

// Runs the readings' blocking refreshes one at a time on its own thread.
class TemperatureWorker
{
public:
    // Waiting jobs are discarded, but one already running is finished before join returns. The
    // inner block releases the lock first; joining with it held would deadlock, because Run needs
    // it to leave its loop.
    ~TemperatureWorker()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
            jobs.clear();
        }
        wake.notify_all();
        if(thread.joinable())
        {
            thread.join();
        }
    }

    // Returns false when the worker is stopping or the queue is full, and the job is then dropped,
    // so the caller must be able to ask again later.
    bool Post(std::function<void()> job)
    {
        std::lock_guard<std::mutex> guard(lock);
        if(stopping || jobs.size() >= TEMPERATURE_QUEUE_MAX)
        {
            return false;
        }
        // The thread starts with the first job, so a program that never asks for a temperature
        // never creates it.
        if(!thread.joinable())
        {
            thread = std::thread(&TemperatureWorker::Run, this);
        }
        jobs.push_back(std::move(job));
        wake.notify_one();
        return true;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> guard(lock);
        while(!stopping)
        {
            // The queue and the stop flag are tested again after every wake-up, so a wake-up
            // without a job does no harm.
            if(jobs.empty())
            {
                wake.wait(guard);
                continue;
            }
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            // The lock is released during the job so that Post does not have to wait for a slow
            // sensor. The job was moved out of the queue beforehand, so clearing the queue cannot
            // destroy it while it runs.
            guard.unlock();
            job();
            guard.lock();
        }
    }

    std::mutex                        lock;
    std::condition_variable           wake;
    std::deque<std::function<void()>> jobs;
    bool                              stopping = false;
    std::thread                       thread;
};

// The worker is declared last so that it stops before the caches it feeds go away.
struct TemperatureReadings
{
    // The reader runs on the worker and asks for the paths each time, so a later
    // SetTemperaturePaths takes effect at the next refresh.
    KervaniTemperatureCache cpu{CPU_REFRESH_MS,
                                [] { return ReadCpuTemperatureFrom(TemperaturePaths(),
                                         std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch()).count()); },
                                [this](std::function<void()> job) { return worker.Post(std::move(job)); }};
    KervaniTemperatureCache gpu{GPU_REFRESH_MS, [] { return TemperatureSensors::ReadGpuCelsius(); },
                                [this](std::function<void()> job) { return worker.Post(std::move(job)); }};
    TemperatureWorker       worker;
};

TemperatureReadings& Readings()
{
    // Built on first use, and C++ makes that initialisation thread-safe. It stays in one place for
    // its lifetime, as it must, since the lambdas keep its address.
    static TemperatureReadings readings;
    return readings;
}

// Returns a temperature from 1 to 1000, or -1 if the file cannot be read, has the wrong form or is
// too old. The caller then turns to the system's sensors.
int ReadSensorFile(const std::string& path, long long now_epoch_s)
{
    std::string text;
    std::string error;
    if(ReadRegularFile(path, SENSOR_FILE_MAX_BYTES, text, error) != FileRead::Read)
    {
        return -1;
    }
    nlohmann::json doc = ParseJsonText(text);
    if(!doc.is_object())
    {
        return -1;
    }
    auto cpu = doc.find("cpu");
    auto ts  = doc.find("timestamp");
    if(cpu == doc.end() || !cpu->is_number_integer())
    {
        return -1;
    }
    long long temperature = cpu->get<long long>();
    // A missing timestamp counts as 0, which makes the reading far too old under a normal system
    // clock, so the file needs one to be used.
    double    timestamp   = (ts != doc.end() && ts->is_number()) ? ts->get<double>() : 0.0;
    // The range check comes before the cast to int below, and an infinite timestamp is refused
    // because the age could not be judged from it.
    if(temperature <= 0 || temperature > 1000 || !std::isfinite(timestamp))
    {
        return -1;
    }
    // Fractions of a second are cut off to match the whole seconds of the clock: at 1000, a
    // timestamp of 990.7 has age 10 and passes, while 989.9 has age 11 and fails.
    double age = static_cast<double>(now_epoch_s) - std::trunc(timestamp);
    return age <= static_cast<double>(SENSOR_FILE_MAX_AGE_S) ? static_cast<int>(temperature) : -1;
}
}

void SetTemperatureSource(int source)
{
    temperature_source.store(std::clamp(source, 0, 2));
}

int TemperatureSource()
{
    return temperature_source.load();
}

void SetTemperaturePaths(const KervaniTemperaturePaths& paths)
{
    std::lock_guard<std::mutex> guard(paths_lock);
    configured_paths = paths;
    // Marks even empty paths as chosen, so TemperaturePaths does not replace them with the
    // default.
    paths_configured = true;
}

// Returns a copy, which the caller can use after the lock is released. The default file is worked
// out only at the first call without configured paths, and is then kept.
KervaniTemperaturePaths TemperaturePaths()
{
    std::lock_guard<std::mutex> guard(paths_lock);
    if(!paths_configured)
    {
        configured_paths.sensor_file = DefaultSensorFile();
        paths_configured             = true;
    }
    return configured_paths;
}

// Reads on the calling thread and bypasses the cache. A fresh sensor file has priority over the
// sensors found under sys_root.
int ReadCpuTemperatureFrom(const KervaniTemperaturePaths& paths, long long now_epoch_s)
{
    int from_file = ReadSensorFile(paths.sensor_file, now_epoch_s);
    if(from_file > 0)
    {
        return from_file;
    }
    return TemperatureSensors::ReadCpuCelsius(paths.sys_root);
}

int ReadCpuTemperature()
{
    // Returns what the cache holds now; a refresh started by this call shows up only in a later
    // one.
    return Readings().cpu.Get();
}

int ReadGpuTemperature()
{
    return Readings().gpu.Get();
}

KervaniTemperatureCache::KervaniTemperatureCache(long long interval, Reader read, Runner runner)
    : interval_ms(interval), reader(std::move(read)), run(std::move(runner))
{
}

int KervaniTemperatureCache::Get()
{
    // The decision and the new time are made under one lock, so that of several threads arriving
    // together only one finds the value stale. With an interval of 3000 and a refresh at 10000, a
    // call at 12999 is still fresh and one at 13000 is stale.
    bool stale;
    {
        std::lock_guard<std::mutex> guard(time_lock);
        long long now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now().time_since_epoch()).count();
        // A time source that reads earlier than the last refresh (one swapped
        // for another) would hold the old value until it caught up.
        stale = !refreshed_once || now_ms < last_refresh_ms || now_ms - last_refresh_ms >= interval_ms;
        if(stale)
        {
            refreshed_once  = true;
            last_refresh_ms = now_ms;
        }
    }
    // The old value stays visible until the new reading is in, so a frame
    // never sees a gap while the sensor is read.
    if(stale && !in_flight.exchange(true) && !(run && run([this] { Refresh(); })))
    {
        // Not taken: the next call tries again.
        in_flight.store(false);
        // Undoes the claim made above; otherwise the refused refresh would count as done and hold
        // off the next attempt for a full interval.
        std::lock_guard<std::mutex> guard(time_lock);
        refreshed_once = false;
    }
    return value.load();
}

void KervaniTemperatureCache::Refresh()
{
    // The value is stored before in_flight is cleared, so a newer refresh cannot start and then be
    // overwritten by this older reading. Without a reader the result is -1.
    value.store(reader ? reader() : -1);
    in_flight.store(false);
}
