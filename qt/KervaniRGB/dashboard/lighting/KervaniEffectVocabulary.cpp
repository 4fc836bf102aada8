// Effect names, labels, colour slots and default colours; the current-effect
// accessors and the small device and video pass-throughs of the dashboard.
#include "KervaniEffectVocabulary.h"

#include <algorithm>
#include <initializer_list>

#include <QHash>
#include <QSignalBlocker>

#include "KervaniBridge.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"
#include "KervaniLanguage.h"
#include "KervaniLedPreviewDialog.h"
#include "RGBController.h"
#include "effects/video/KervaniVideoPanel.h"

namespace
{

// A device or a network peer reports the colour slot count of a mode: bound
// it so a bad count cannot make the colour row build thousands of swatches.
constexpr uint32_t MAX_EFFECT_COLOR_SLOTS = 1024;

// Holds the Chinese source texts; EffectDisplayEntry() translates them at each lookup, so the
// table does not depend on the UI language.
struct DisplayRow
{
    QString label;
    QString description;
};

// Built once per process; keys are case-sensitive.
const QHash<QString, DisplayRow>& DisplayTable()
{
    static const QHash<QString, DisplayRow> table = {
        { QStringLiteral("Static"), { QStringLiteral("静态"), QStringLiteral("单色常亮") } },
        { QStringLiteral("Breathing"), { QStringLiteral("呼吸"), QStringLiteral("明暗呼吸") } },
        { QStringLiteral("Cycling"), { QStringLiteral("色彩循环"), QStringLiteral("颜色循环流动") } },
        { QStringLiteral("Random"), { QStringLiteral("随机"), QStringLiteral("随机颜色变化") } },
        { QStringLiteral("Wave"), { QStringLiteral("波浪"), QStringLiteral("颜色波浪推进") } },
        { QStringLiteral("Water"), { QStringLiteral("流水"), QStringLiteral("水流灯效") } },
        { QStringLiteral("Rainbow"), { QStringLiteral("彩虹"), QStringLiteral("七色光谱流动") } },
        { QStringLiteral("Multicolor CYCLING"), { QStringLiteral("多彩循环"), QStringLiteral("多种颜色循环流动") } },
        { QStringLiteral("Sunrise"), { QStringLiteral("日出"), QStringLiteral("日出灯效") } },
        { QStringLiteral("Rotate Star"), { QStringLiteral("旋转星光"), QStringLiteral("旋转星光灯效") } },
        { QStringLiteral("Meteor"), { QStringLiteral("流星"), QStringLiteral("流星灯效") } },
        { QStringLiteral("Cycle Breathing"), { QStringLiteral("循环呼吸"), QStringLiteral("颜色循环并明暗呼吸") } },
        { QStringLiteral("Cycling Breathing"), { QStringLiteral("循环呼吸"), QStringLiteral("颜色循环并明暗呼吸") } },
        { QStringLiteral("Raining"), { QStringLiteral("雨滴"), QStringLiteral("下雨灯效") } },
        { QStringLiteral("Multicolor Water 1"), { QStringLiteral("多彩流水1"), QStringLiteral("多彩水流灯效 1") } },
        { QStringLiteral("Multicolor Water 2"), { QStringLiteral("多彩流水2"), QStringLiteral("多彩水流灯效 2") } },
        { QStringLiteral("Music"), { QStringLiteral("音乐律动"), QStringLiteral("跟随电脑声音实时变化") } },
        { QStringLiteral("Temperature"),
          { QStringLiteral("温度灯效"), QStringLiteral("CPU 温度变色（低绿/中黄/高红）") } },
        { QStringLiteral("Chase Fade"), { QStringLiteral("追逐渐变"), QStringLiteral("追逐渐变灯效") } },
        { QStringLiteral("Chase"), { QStringLiteral("追逐"), QStringLiteral("追逐灯效") } },
        { QStringLiteral("Flashing"), { QStringLiteral("闪烁"), QStringLiteral("闪烁灯效") } },
        { QStringLiteral("Spectrum"), { QStringLiteral("光谱"), QStringLiteral("光谱循环") } },
        { QStringLiteral("Random Flicker"), { QStringLiteral("随机闪烁"), QStringLiteral("随机闪烁灯效") } },
        { QStringLiteral("Direct"), { QStringLiteral("直接控制"), QStringLiteral("逐灯直接控制") } },
        { QStringLiteral("Off"), { QStringLiteral("关闭"), QStringLiteral("关闭灯光") } },
    };
    return table;
}

std::vector<QColor> ColorList(std::initializer_list<const char*> hex)
{
    std::vector<QColor> list;
    list.reserve(hex.size());
    for(const char* each : hex)
    {
        list.emplace_back(QString::fromLatin1(each));
    }
    return list;
}

// Expects a lower-case name and returns at least one colour in every branch, which the filling in
// DefaultEffectColors() relies on. The exact names come first because some also contain a part
// from the loop below: "cycling breathing" would otherwise get the general list for "cycling", and
// "rainbow" five colours instead of eight.
std::vector<QColor> BaseEffectColors(const QString& lower)
{
    if(lower == QLatin1String("sunrise"))
    {
        return ColorList({ "#FF6B6B", "#FFA94D", "#FFD43B", "#FF8787", "#C2255C" });
    }
    if(lower == QLatin1String("rotate star"))
    {
        return ColorList({ "#8A5CFF", "#FFFFFF" });
    }
    if(lower == QLatin1String("wave"))
    {
        return ColorList({ "#001F3F", "#00B4D8" });
    }
    if(lower == QLatin1String("meteor"))
    {
        return ColorList({ "#FFFFFF", "#7FDBFF" });
    }
    if(IsOneOf(lower, { "cycle breathing", "cycling breathing" }))
    {
        return ColorList({ "#46A0FF", "#8A5CFF", "#BE64FF", "#FF7AE0", "#5CE1FF" });
    }
    if(lower == QLatin1String("rainbow"))
    {
        return ColorList({ "#FF0000", "#FF7F00", "#FFFF00", "#00FF00", "#00BFFF", "#0000FF", "#8B00FF", "#FF00FF" });
    }
    if(lower == QLatin1String("raining"))
    {
        return ColorList({ "#8AD8FF", "#1E5AA8" });
    }
    // Catches names without a list of their own, such as "multicolor water 1" or plain "cycling".
    // What matches nothing ends up white, apart from "off".
    for(const char* part : { "multicolor", "rainbow", "water", "cycling", "spectrum" })
    {
        if(lower.contains(QLatin1String(part)))
        {
            return ColorList({ "#FF4040", "#FFAA28", "#50DC78", "#46A0FF", "#BE64FF" });
        }
    }
    if(lower == QLatin1String("off"))
    {
        return ColorList({ "#000000" });
    }
    return ColorList({ "#FFFFFF" });
}

} // namespace

EffectDisplayText EffectDisplayEntry(const QString& name)
{
    const auto& table = DisplayTable();
    const auto  it    = table.constFind(name);
    if(it == table.constEnd())
    {
        return { name, name, QString() };
    }
    return { name, TranslateUiText(it->label), TranslateUiText(it->description) };
}

const std::vector<EffectDisplayText>& SoftwareEffectList()
{
    // Filled on the first call and kept, so the labels stay in the language that TranslateUiText()
    // gave then.
    static const std::vector<EffectDisplayText> list = [] {
        std::vector<EffectDisplayText> entries;
        for(const char* name : { "Static", "Breathing", "Cycling", "Random", "Wave", "Rainbow", "Multicolor CYCLING",
                                 "Rotate Star", "Meteor", "Cycle Breathing", "Raining" })
        {
            entries.push_back(EffectDisplayEntry(QString::fromLatin1(name)));
        }
        return entries;
    }();
    return list;
}

// Cuts the base list to count, then fills a short one with copies of its first colour. A count
// below 1 is read as 1.
std::vector<QColor> DefaultEffectColors(const QString& name, int count)
{
    const QString       lower = name.toLower();
    std::vector<QColor> list  = BaseEffectColors(lower);
    const std::size_t   n     = static_cast<std::size_t>(std::max(1, count));
    if(list.size() > n)
    {
        list.resize(n);
    }
    // Filling stops at five, and at one for these three names. Meteor with count 8 grows from two
    // colours to five by adding three whites, Rainbow with 8 keeps its eight, and Static with 8
    // stays a single white.
    const std::size_t target = IsOneOf(lower, { "wave", "static", "breathing" }) ? 1 : std::min<std::size_t>(n, 5);
    while(list.size() < target)
    {
        list.push_back(list.front());
    }
    return list;
}

std::vector<QColor> EffectStartColors(const QString& name, int count, const std::vector<QColor>& custom)
{
    if(!IsOneOf(name, { "Static" }) || custom.empty())
    {
        return DefaultEffectColors(name, count);
    }
    // A short custom list is not filled up: three colours for eight slots stay three, while ten
    // are cut to eight.
    std::vector<QColor> list = custom;
    const std::size_t   n    = static_cast<std::size_t>(std::max(1, count));
    if(list.size() > n)
    {
        list.resize(n);
    }
    return list;
}

QString FormatPlaybackTime(qint64 milliseconds)
{
    const qint64 ms = std::max<qint64>(0, milliseconds);
    // There is no hours field. 125000 ms gives 2 minutes and 125 % 60 = 5 seconds, so 02:05, and
    // 62 full minutes read 62:00.
    return QStringLiteral("%1:%2").arg(ms / 60000, 2, 10, QLatin1Char('0')).arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

std::vector<QColor> KervaniDashboard::CurrentColors() const
{
    // Temperature has three colours of its own, low to high, kept outside current_colors, so a
    // change to current_colors does not reach it.
    if(current_effect.compare(QLatin1String("Temperature"), Qt::CaseInsensitive) == 0)
    {
        return { temperature_colors[0], temperature_colors[1], temperature_colors[2] };
    }
    return current_colors;
}

void KervaniDashboard::SetCustomColors(const std::vector<QColor>& colors)
{
    // An empty list is ignored, so the last one survives and front() has an element to return.
    if(colors.empty())
    {
        return;
    }
    last_custom_colors = colors;
    last_custom_color  = colors.front();
}

// The table goes before the device, so for the listed names the count is fixed whatever the mode
// reports. Names are compared whole: Multicolor CYCLING misses the "cycling" row and asks the
// device. Cycling and Random give 0, which callers raise to 1 where they need a list.
int KervaniDashboard::EffectColorCount() const
{
    static const struct
    {
        const char* name;
        int         count;
    } slot_table[] = {
        { "temperature", 3 },     { "cycling", 0 }, { "random", 0 },          { "static", 8 },
        { "wave", 2 },            { "breathing", 8 }, { "meteor", 2 },        { "cycle breathing", 5 },
        { "cycling breathing", 5 }, { "raining", 2 }, { "rainbow", 8 },       { "rotate star", 2 },
    };
    const QString lower = current_effect.toLower();
    for(const auto& row : slot_table)
    {
        if(lower == QLatin1String(row.name))
        {
            return row.count;
        }
    }
    const int mode = CurrentEffectModeIndex();
    // Past this test focused_controller is not null, because CurrentEffectModeIndex() gives -1 for
    // a null one.
    if(mode < 0)
    {
        return 8;
    }
    // Bounded while still unsigned: a reported 4294967295 becomes 1024, where casting first would
    // make it negative. A reported 0 becomes 1.
    return std::max(1, static_cast<int>(std::min<uint32_t>(focused_controller->GetModeColorsMax(mode), MAX_EFFECT_COLOR_SLOTS)));
}

// The -1 stands for no device or no effect; callers test for a negative index before they read
// anything from the mode.
int KervaniDashboard::CurrentEffectModeIndex() const
{
    if(focused_controller == nullptr || current_effect.isEmpty())
    {
        return -1;
    }
    return FindModeByName(focused_controller, current_effect);
}

void KervaniDashboard::SetMusicPitch(int note, int level)
{
    music_pitch_note  = note;
    // The level is held to 0..100, while the note is stored as given.
    music_pitch_level = std::clamp(level, 0, 100);
}

// Clearing groups_restored makes a further call do nothing until the groups have been restored, so
// the saved text is not overwritten with that of an emptied list. It must run while the groups and
// all_controllers are still filled.
void KervaniDashboard::SaveGroupsForRescan()
{
    if(groups_restored && !all_controllers.empty())
    {
        saved_groups_json = DeviceGroupsJson();
        groups_restored   = false;
    }
}

// Empties the members that refer to the present devices. The saving steps come first, while tree,
// focus and lists are still filled; moved below the clearing, they would find nothing to save.
void KervaniDashboard::ClearDevices()
{
    CloseLedPreview();
    // The groups go with their device nodes; their text waits for the restore
    // after the scan, as when the list is emptied.
    SaveGroupsForRescan();
    RememberSelectionForScan();
    // The rail rows hold the device pointers: drop them with the devices.
    if(device_tree != nullptr)
    {
        // Keeps clear() from emitting a selection change while the members below still hold the
        // old pointers.
        const QSignalBlocker blocker(device_tree);
        device_tree->clear();
    }
    selection_order.clear();
    focused_controller = nullptr;
    selected_controllers.clear();
    all_controllers.clear();
    single_device_labels.clear();
    device_runs.clear();
    group_model.clear();
    group_lane_controllers.clear();
    group_lane_offsets.clear();
    // The total belongs to the two lane lists above and is reset with them.
    group_lane_led_total = 0;
    zone_summary_controllers.clear();
    screen_targets.clear();
    screen_effect_logged = false;
    screen_frame_logged  = false;
    canvas_frame_logged  = false;
    // The canvas holds device pointers too: keep its layout for the new list.
    if(canvas_widget != nullptr && canvas_widget->ControllerCount() > 0)
    {
        // A layout that is still waiting is kept, so clearing again before it is used does not
        // replace it. SaveLayout() has to run before SetController(nullptr) takes the devices out
        // of the canvas.
        if(pending_canvas_layout.isEmpty())
        {
            pending_canvas_layout = canvas_widget->SaveLayout();
        }
        canvas_widget->SetController(nullptr);
    }
}

// Without a video panel the request is dropped, not kept for later; SetVideoSource() does the
// same.
void KervaniDashboard::SelectVideoScreenSource()
{
    if(video_panel != nullptr)
    {
        video_panel->SelectScreenSource();
    }
}

void KervaniDashboard::SetVideoSource(const QString& path, const QString& mode)
{
    if(video_panel != nullptr)
    {
        video_panel->SetSource(path, mode);
    }
}
