// LED groups: the live list's text, its checks, and the operations that add,
// select, edit, delete and apply groups.
#include "KervaniDashboard.h"

#include <algorithm>
#include <cstdint>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

#include "KervaniDeviceRail.h"
#include "KervaniJson.h"
#include "KervaniLanguage.h"
#include "KervaniLedGroupRanges.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

// A missing "end" in the front end's LED-group text.
constexpr int LED_GROUPS_TEXT_DEFAULT_END = 3;

} // namespace

// Both ends are tested because -1 stands for no selection and the index is used directly on the
// list. Code here calls this before reading the selected group.
bool KervaniDashboard::HasValidLedGroupSelection() const
{
    return bound_led_groups.selected >= 0 && bound_led_groups.selected < bound_led_groups.groups.size();
}

// Writes the object that LoadLedGroups reads back: "selected" as an index from 0, or -1 for none,
// and "groups" in list order. HexRgb writes colours without their alpha.
QString KervaniDashboard::LedGroupsJson() const
{
    // In a device group's scope the live list is that group's, which the
    // device-groups text keeps; this text keeps the device's own list.
    const LedGroupEditorList& list =
        bound_led_groups.flag && single_led_groups.flag ? single_led_groups : bound_led_groups;
    QJsonArray groups;
    for(const LedGroup& group : list.groups)
    {
        groups.append(WriteLedGroupObject(group, QColor::HexRgb));
    }
    QJsonObject root;
    root.insert(QStringLiteral("selected"), list.selected);
    root.insert(QStringLiteral("groups"), groups);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Replaces the live list with the one in the text. Text that is too long or not a JSON object
// leaves the present list as it was, while an object without a "groups" array empties it.
void KervaniDashboard::LoadLedGroups(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters, and is tested before any parsing work is done.
    if(bytes.size() > DEVICE_GROUPS_MAX_TEXT_BYTES)
    {
        return;
    }
    const QJsonDocument document = ParseKervaniJson(bytes);
    if(!document.isObject())
    {
        return;
    }
    const QJsonObject root   = document.object();
    const QJsonArray  groups = root.value(QLatin1String("groups")).toArray();
    bound_led_groups.groups.clear();
    // Entries beyond the limit are dropped. An entry that is no object reaches ReadLedGroupObject
    // as an empty one, so it still takes a place in the list.
    for(qsizetype i = 0; i < groups.size() && i < DEVICE_GROUPS_MAX_LED_GROUPS; i++)
    {
        bound_led_groups.groups.append(ReadLedGroupObject(groups.at(i).toObject(), LED_GROUPS_TEXT_DEFAULT_END));
    }
    const int last            = static_cast<int>(bound_led_groups.groups.size()) - 1;
    // Clamped to the groups actually loaded: a stored 5 with two groups becomes 1, and a missing
    // value gives -1. For an empty list last is -1, so both bounds meet there.
    bound_led_groups.selected = std::clamp(root.value(QLatin1String("selected")).toInt(-1), -1, last);
    // Without a focused device the list is only stored, with no panel rebuild and no output.
    if(focused_controller != nullptr)
    {
        RebuildLedGroupPanel();
        StartLedGroupOutput();
    }
}

// Tests the whole list, not just the selected group, and counts a missing device as a fault. The
// reason is written only on failure and may be null; an empty text stands for no fault.
bool KervaniDashboard::ValidateLedGroups(QString* reason) const
{
    QString text;
    if(focused_controller == nullptr)
    {
        text = tr("未选择设备");
    }
    else
    {
        const int           total = LedGroupTotal();
        const LedGroupCheck check = CheckLedGroupRanges(bound_led_groups.groups, total);
        if(check.fault == LedGroupCheck::BAD_RANGE)
        {
            text = tr("组 %1 范围无效（1–%2）").arg(check.first).arg(total);
        }
        else if(check.fault == LedGroupCheck::OVERLAP)
        {
            text = tr("组 %1 与组 %2 范围重叠").arg(check.first).arg(check.second);
        }
    }
    if(text.isEmpty())
    {
        return true;
    }
    if(reason != nullptr)
    {
        *reason = text;
    }
    return false;
}

bool KervaniDashboard::HasSelectedLedGroup() const
{
    return focused_controller != nullptr && HasValidLedGroupSelection();
}

// A missing selection is reported before any range fault, so the user is told to pick a group
// first.
bool KervaniDashboard::CanApplyToLedGroup(QString* reason) const
{
    if(HasSelectedLedGroup())
    {
        return ValidateLedGroups(reason);
    }
    if(reason != nullptr)
    {
        *reason = tr("未选择灯珠分组");
    }
    return false;
}

// Returns whether the effect was applied. ApplyLedGroupEffect returns nothing, so validity is
// determined beforehand; it is still called for an invalid list because it sends the reason as a
// status message.
bool KervaniDashboard::ApplySelectedLedGroup()
{
    if(IsCanvasEnabled() || !HasSelectedLedGroup())
    {
        return false;
    }
    // An invalid list is refused with its reason: the effect did not go.
    const bool valid = ValidateLedGroups(nullptr);
    ApplyLedGroupEffect();
    return valid;
}

// Copies the dashboard's current effect, colour, brightness and speed into the selected group,
// marks it applied and starts the output. A fault anywhere in the list stops this, even an overlap
// between two other groups.
void KervaniDashboard::ApplyLedGroupEffect()
{
    if(!HasValidLedGroupSelection())
    {
        return;
    }
    QString reason;
    if(!ValidateLedGroups(&reason))
    {
        emit StatusMessage(reason);
        return;
    }
    const int index = bound_led_groups.selected;
    LedGroup& group = bound_led_groups.groups[index];
    // With no current effect the group keeps the mode it had, while colour, brightness and speed
    // are still taken over.
    if(!current_effect.isEmpty())
    {
        group.mode = current_effect;
    }
    group.color             = current_color;
    group.brightness        = brightness;
    group.speed             = speed;
    MarkLedGroupApplied(group);

    led_group_output_suspended = false;
    StartLedGroupOutput();
    RebuildLedGroupPanel();
    UpdateCurrentEffectLabel();
    OnLedGroupsEdited();
    emit StatusMessage(tr("组 %1 已应用").arg(index + 1));
}

// The mode becomes the dashboard's current effect first, because ApplyLedGroupEffect reads it from
// there. Success is then judged from the group itself: it must be applied and its active mode must
// equal the requested one, ignoring case.
bool KervaniDashboard::ApplyModeToLedGroup(const QString& mode)
{
    if(IsCanvasEnabled() || !HasSelectedLedGroup())
    {
        return false;
    }
    current_effect = mode;
    ApplyLedGroupEffect();
    const int       index  = bound_led_groups.selected;
    const LedGroup& group  = bound_led_groups.groups[index];
    const bool      result = group.applied && group.active_mode.compare(mode, Qt::CaseInsensitive) == 0;
    LOG_INFO("[KervaniAdvanced] group mode apply: mode=%s selected=%d range=%d-%d applied=%d",
             mode.toStdString().c_str(), index + 1, group.start, group.end, result ? 1 : 0);
    return result;
}

// The reverse of ApplyLedGroupEffect: the selected group's settings become the dashboard's current
// ones. An applied group supplies its active values, any other its editable ones. A group without
// a mode loads as Static, and the direction stays as it is.
void KervaniDashboard::LoadSelectedLedGroupEffect()
{
    if(!HasSelectedLedGroup())
    {
        return;
    }
    const LedGroup& group = bound_led_groups.groups[bound_led_groups.selected];
    QString         mode  = group.applied ? group.active_mode : group.mode;
    if(mode.isEmpty())
    {
        mode = QStringLiteral("Static");
    }
    // The group's colour as the colour list too: an empty list would load the
    // effect's default colours in its place.
    const QColor color = group.applied ? group.active_color : group.color;
    SetCurrentEffect(mode, color, group.applied ? group.active_brightness : group.brightness,
                     group.applied ? group.active_speed : group.speed, direction, { color });
    UpdateCurrentEffectLabel();
}

// Takes the range unchecked, so callers choose one that fits the total. The new group is selected
// before the rebuild so that its card is drawn as the selected one.
void KervaniDashboard::AppendLedGroup(int start, int end)
{
    LedGroup group;
    group.start        = start;
    group.end          = end;
    group.active_start = start;
    group.active_end   = end;
    bound_led_groups.groups.append(group);
    bound_led_groups.selected = static_cast<int>(bound_led_groups.groups.size()) - 1;
    RebuildLedGroupPanel();
    OnLedGroupsEdited();
}

void KervaniDashboard::OnLedGroupsEdited()
{
    // A device-groups text the window wrote earlier does not hold this edit:
    // the next save serialises the groups again.
    persisted_groups_json.clear();
    emit GroupConfigChanged();
}

// Adds a group at the first free place FreeLedRange finds: on a 10-LED device with 1–3 taken, the
// next group gets 4–6. When no LED is free, a status message is sent instead.
void KervaniDashboard::AddLedGroup()
{
    persisted_groups_json.clear();
    // Any one of three states refuses a group: the Video effect, video mode in the advanced view,
    // or a running screen effect.
    if(current_effect.compare(QLatin1String("Video"), Qt::CaseInsensitive) == 0 || (advanced_view && video_mode)
       || screen_effect_running)
    {
        ShowVideoGroupPrompt();
        return;
    }
    if(focused_controller == nullptr)
    {
        return;
    }
    const auto range = FreeLedRange(bound_led_groups.groups, LedGroupTotal());
    if(!range)
    {
        emit StatusMessage(tr("没有可用的灯珠范围"));
        return;
    }
    AppendLedGroup(range->first, range->second);
    emit StatusMessage(
        tr("已添加组 %1（%2–%3）").arg(bound_led_groups.groups.size()).arg(range->first).arg(range->second));
}

// Adds a group covering one zone, converting the zone's place in the device to LED numbers counted
// from 1. An overlap with an existing group is not refused here; the coverage line then reports
// it.
void KervaniDashboard::AddLedGroupForZone(int index)
{
    if(index <= 0 || focused_controller == nullptr || led_group_area_combo == nullptr
       || index >= led_group_area_combo->count())
    {
        return;
    }
    bool      ok   = false;
    const int zone = led_group_area_combo->itemData(index).toInt(&ok);
    if(!ok || zone < 0 || static_cast<std::size_t>(zone) >= focused_controller->GetZoneCount())
    {
        return;
    }
    // Zone offsets are the focused device's own, also in a device group's chain.
    std::int64_t start = 1;
    // With zones of 10, 20 and 30 LEDs, zone 1 starts at 1 + 10 = 11 and ends at 30. If the total
    // were 25, the end would be cut to 25. The sums are 64-bit so that large counts do not
    // overflow.
    for(int z = 0; z < zone; z++)
    {
        start += focused_controller->GetLEDsInZone(static_cast<uint32_t>(z));
    }
    const std::int64_t count = focused_controller->GetLEDsInZone(static_cast<uint32_t>(zone));
    const int          total = LedGroupTotal();
    // Covers a zone without LEDs and one that starts beyond the total, for which no valid range
    // exists.
    if(count <= 0 || start > total)
    {
        emit StatusMessage(tr("该区域没有可用的灯珠"));
        return;
    }
    const int first = static_cast<int>(start);
    const int last  = static_cast<int>(std::min<std::int64_t>(total, start + count - 1));
    AppendLedGroup(first, last);
    emit StatusMessage(tr("已按区域添加组 %1（%2–%3）").arg(bound_led_groups.groups.size()).arg(first).arg(last));
}

void KervaniDashboard::OnLedGroupStartChanged(int index, QLabel* count_label, int value)
{
    OnLedGroupRangeChanged(index, count_label, value, true);
}

void KervaniDashboard::OnLedGroupEndChanged(int index, QLabel* count_label, int value)
{
    OnLedGroupRangeChanged(index, count_label, value, false);
}

// Stores the typed value even when it inverts or overlaps a range, since the user may still be
// about to change the other end; the summary reports the fault meanwhile. The panel is not
// rebuilt, as that would discard the spin box being edited.
void KervaniDashboard::OnLedGroupRangeChanged(int index, QLabel* count_label, int value, bool start)
{
    if(index < 0 || index >= bound_led_groups.groups.size())
    {
        return;
    }
    LedGroup& group = bound_led_groups.groups[index];
    (start ? group.start : group.end) = value;
    // A changed range needs a new apply: until then LoadSelectedLedGroupEffect reads the group's
    // editable values again.
    group.applied = false;
    if(count_label != nullptr)
    {
        count_label->setText(PluralForms(tr("共 %1 颗"), { RangeLedCount(group.start, group.end) }).arg(RangeLedCount(group.start, group.end)));
    }
    UpdateLedGroupSummary();
    if(led_group_timer != nullptr)
    {
        led_group_timer->stop();
    }
    StartLedGroupOutput();
    OnLedGroupsEdited();
}

// Removes one group and keeps the selection on the same group where possible: with index 3
// selected, deleting index 1 moves the selection to 2.
void KervaniDashboard::DeleteLedGroup(int index)
{
    persisted_groups_json.clear();
    if(index < 0 || index >= bound_led_groups.groups.size())
    {
        return;
    }
    bound_led_groups.groups.removeAt(index);
    const int count    = static_cast<int>(bound_led_groups.groups.size());
    int       selected = bound_led_groups.selected;
    if(selected > index)
    {
        selected--;
    }
    else if(selected == index)
    {
        // The group that follows moves into the freed index and becomes selected. Deleting the
        // last of three gives min(2, 1) = 1, and deleting the only group gives min(0, -1) = -1.
        selected = std::min(index, count - 1);
    }
    bound_led_groups.selected = std::clamp(selected, -1, count - 1);
    // The timer stops only when no applied group is left; otherwise the remaining ones still need
    // it.
    if(!AnyLedGroupApplied() && led_group_timer != nullptr)
    {
        led_group_timer->stop();
    }
    RebuildLedGroupPanel();
    // The stored groups text was already cleared at the top, so only the signal of
    // OnLedGroupsEdited is needed here.
    emit GroupConfigChanged();
}
