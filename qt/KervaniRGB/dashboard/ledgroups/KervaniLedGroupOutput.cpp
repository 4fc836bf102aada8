// The LED-group editor's scope (the focused device, or a device group whose
// members' LEDs run one after another) and the 50 ms software output that
// draws every applied LED group into one frame.
#include "KervaniDashboard.h"

#include <algorithm>
#include <cmath>

#include <QTimer>
#include <QTreeWidgetItem>

#include "KervaniBridge.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDeviceRail.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

constexpr int    LED_GROUP_TICK_MS        = 50;
constexpr double LED_GROUP_PHASE_STEP     = 0.06;
// One music log line a second at 50 ms a tick.
constexpr int    MUSIC_LOG_EVERY_TICKS    = 20;

const rgb_color BLACK = ToRGBColor(0, 0, 0);

bool SameMode(const QString& mode, const char* name)
{
    return mode.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The colours go in first: a device whose lock is busy refuses them at once,
// so a busy device costs this frame and never a wait.
void WriteLedGroupFrame(RGBController* device, const std::vector<rgb_color>& colors)
{
    if(device->TrySetColors(colors) && EnsureDirectMode(device))
    {
        device->UpdateLEDs();
    }
}

// A device's LED count, at most RGBCONTROLLER_MAX_COLORS: a chain of them
// stays far below the int range.
int BoundedLedCount(RGBController* device)
{
    return static_cast<int>(std::min<std::size_t>(device->GetLEDCount(), RGBCONTROLLER_MAX_COLORS));
}

} // namespace

QTreeWidgetItem* KervaniDashboard::FirstSelectedGroupRow() const
{
    if(device_tree == nullptr)
    {
        return nullptr;
    }
    const QList<QTreeWidgetItem*> selected = device_tree->selectedItems();
    for(QTreeWidgetItem* row : selection_order)
    {
        if(selected.contains(row) && IsGroupRow(row))
        {
            return row;
        }
    }
    for(QTreeWidgetItem* row : selected)
    {
        if(IsGroupRow(row))
        {
            return row;
        }
    }
    return nullptr;
}

// The scope's canvas layout text: the widget's own while it is laid out for
// the scope; otherwise the scope's text has not reached the widget yet, and
// the widget's layout belongs to another scope.
QString KervaniDashboard::ScopeCanvasLayout() const
{
    return CanvasShowsScope() ? canvas_widget->SaveLayout() : pending_canvas_layout;
}

void KervaniDashboard::StoreBoundLedGroups()
{
    group_led_groups[bound_group_id]         = bound_led_groups.groups;
    group_selected_led_group[bound_group_id] = bound_led_groups.selected;
    if(canvas_widget == nullptr)
    {
        return;
    }
    if(const QString layout = ScopeCanvasLayout(); !layout.isEmpty())
    {
        group_canvas_json[bound_group_id] = layout;
    }
    else
    {
        group_canvas_json.erase(bound_group_id);
    }
}

void KervaniDashboard::ReadGroupLaneMembers(QTreeWidgetItem* group_row)
{
    group_lane_controllers.clear();
    group_lane_offsets.clear();
    group_lane_led_total = 0;
    for(int i = 0; i < group_row->childCount(); i++)
    {
        QTreeWidgetItem* row        = group_row->child(i);
        RGBController*   controller = IsDeviceRow(row) ? RowController(row) : nullptr;
        if(controller == nullptr)
        {
            continue;
        }
        group_lane_offsets.append(group_lane_led_total);
        group_lane_controllers.push_back(controller);
        group_lane_led_total += BoundedLedCount(controller);
    }
}

void KervaniDashboard::BindLedGroupEditor()
{
    QTreeWidgetItem* group_row = FirstSelectedGroupRow();
    if(group_row == nullptr)
    {
        if(!bound_led_groups.flag)
        {
            return;
        }
        StoreBoundLedGroups();
        if(canvas_widget != nullptr)
        {
            pending_canvas_layout = single_canvas_layout;
        }
        if(single_led_groups.flag)
        {
            bound_led_groups.groups   = single_led_groups.groups;
            bound_led_groups.selected = single_led_groups.selected;
        }
        bound_led_groups.flag = false;
        bound_group_id        = -1;
        group_lane_controllers.clear();
        group_lane_offsets.clear();
        group_lane_led_total = 0;
        return;
    }

    const int id = RowGroupId(group_row);
    if(bound_led_groups.flag && id == bound_group_id)
    {
        // Same group: its set stays; its members are read again, as a rescan
        // or a drop may have replaced them.
        ReadGroupLaneMembers(group_row);
        return;
    }
    if(bound_led_groups.flag)
    {
        StoreBoundLedGroups();
    }
    else
    {
        // Taken on every switch into a group, so the latest device state comes back.
        single_led_groups.groups   = bound_led_groups.groups;
        single_led_groups.selected = bound_led_groups.selected;
        single_led_groups.flag     = true;
        if(canvas_widget != nullptr)
        {
            single_canvas_layout = ScopeCanvasLayout();
        }
    }
    auto canvas           = group_canvas_json.find(id);
    pending_canvas_layout = canvas != group_canvas_json.end() ? canvas->second : QString();

    ReadGroupLaneMembers(group_row);
    bound_led_groups.flag = true;
    bound_group_id        = id;

    bound_led_groups.groups.clear();
    bound_led_groups.selected = -1;
    if(auto stored = group_led_groups.find(id); stored != group_led_groups.end())
    {
        const LedGroupList& list = stored->second;
        // A lone unapplied group over the whole chain is what a new group
        // starts with: it counts as no set.
        const bool whole_chain = list.size() == 1 && list.front().start == 1
                              && list.front().end == group_lane_led_total && !list.front().applied;
        if(!whole_chain)
        {
            bound_led_groups.groups = list;
            auto selected           = group_selected_led_group.find(id);
            const int index         = selected != group_selected_led_group.end() ? selected->second : -1;
            bound_led_groups.selected = index >= 0 && index < list.size() ? index : -1;
        }
    }
    led_group_phase = 0.0;
}

std::vector<RGBController*> KervaniDashboard::LedGroupTargets() const
{
    std::vector<RGBController*> targets;
    if(!bound_led_groups.flag)
    {
        if(focused_controller != nullptr)
        {
            targets.push_back(focused_controller);
        }
        return targets;
    }
    // A member that went with a rescan is never touched.
    for(RGBController* member : group_lane_controllers)
    {
        if(member != nullptr && ContainsPointer(all_controllers, member))
        {
            targets.push_back(member);
        }
    }
    return targets;
}

int KervaniDashboard::LedGroupTotal() const
{
    if(bound_led_groups.flag)
    {
        return group_lane_led_total;
    }
    if(focused_controller == nullptr)
    {
        return 0;
    }
    return BoundedLedCount(focused_controller);
}

bool KervaniDashboard::IsLocalClient() const
{
    return services.is_local_client && services.is_local_client();
}

void KervaniDashboard::StartLedGroupOutput()
{
    if(led_group_output_suspended || IsCanvasEnabled() || focused_controller == nullptr || !AnyLedGroupApplied())
    {
        return;
    }
    if(led_group_timer == nullptr)
    {
        led_group_timer = new QTimer(this);
        led_group_timer->setInterval(LED_GROUP_TICK_MS);
        connect(led_group_timer, &QTimer::timeout, this, &KervaniDashboard::LedGroupOutputTick);
    }
    // A client's devices forward to the service; waiting would only stall the window.
    const bool client = IsLocalClient();
    for(RGBController* target : LedGroupTargets())
    {
        if(EnsureDirectMode(target))
        {
            target->UpdateMode();
            if(!client)
            {
                target->WaitForDeviceUpdates();
            }
        }
    }
    led_group_timer->start();
    LedGroupOutputTick();
}

void KervaniDashboard::LedGroupOutputTick()
{
    // With the region switch off the music engine drives whole devices.
    if(IsCanvasEnabled() || focused_controller == nullptr || (music_running && !music_options.region_enabled))
    {
        return;
    }
    const int total = LedGroupTotal();
    if(total <= 0)
    {
        return;
    }
    std::vector<rgb_color> frame(static_cast<std::size_t>(total), BLACK);

    const bool   vu_cut      = music_options.region_enabled && music_options.vu_meter;
    const double level       = std::clamp(music_level / 100.0, 0.0, 1.0);
    int          music_count = 0;
    int          music_leds  = 0;
    int          lit_leds    = 0;
    for(const LedGroup& group : bound_led_groups.groups)
    {
        if(!group.applied)
        {
            continue;
        }
        const int first = std::max(group.active_start, 1);
        const int last  = std::min(group.active_end, total);
        if(last < first)
        {
            continue;
        }
        const int  count = last - first + 1;
        rgb_color* out   = frame.data() + (first - 1);
        if(SameMode(group.active_mode, "Video"))
        {
            if(last_video_frame.isNull())
            {
                std::fill(out, out + count, BLACK);
                continue;
            }
            const QImage strip = last_video_frame.scaled(count, 1, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                     .convertToFormat(QImage::Format_RGB32);
            const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(0));
            for(int k = 0; k < count; k++)
            {
                out[k] = ToRGBColor(qRed(line[k]), qGreen(line[k]), qBlue(line[k]));
            }
        }
        else if(SameMode(group.active_mode, "Music"))
        {
            music_count++;
            music_leds += count;
            const long lit = std::lround(count * level);
            for(int k = 0; k < count; k++)
            {
                if(vu_cut && k >= lit)
                {
                    out[k] = BLACK;
                    continue;
                }
                const double position = count < 2 ? 0.0 : static_cast<double>(k) / (count - 1);
                const QColor color    = MusicPreviewColor(position, led_group_phase);
                out[k]                = ToRGBColor(color.red(), color.green(), color.blue());
                lit_leds++;
            }
        }
        else
        {
            for(int k = 0; k < count; k++)
            {
                const QColor color = LedGroupPreviewColor(group, static_cast<unsigned>(k), count);
                out[k]             = ToRGBColor(color.red(), color.green(), color.blue());
            }
        }
    }

    if(bound_led_groups.flag)
    {
        // Each member takes as many LEDs as it has now, from its offset; one
        // that no longer fits in the chain skips the frame.
        std::vector<rgb_color> slice;
        for(std::size_t k = 0; k < group_lane_controllers.size() && k < static_cast<std::size_t>(group_lane_offsets.size()); k++)
        {
            RGBController* member = group_lane_controllers[k];
            const int      offset = group_lane_offsets[static_cast<qsizetype>(k)];
            if(member == nullptr || !ContainsPointer(all_controllers, member) || offset < 0 || offset >= total)
            {
                continue;
            }
            const std::size_t count = member->GetLEDCount();
            if(count == 0 || count > static_cast<std::size_t>(total - offset))
            {
                continue;
            }
            slice.assign(frame.begin() + offset, frame.begin() + offset + static_cast<std::ptrdiff_t>(count));
            WriteLedGroupFrame(member, slice);
        }
    }
    else
    {
        WriteLedGroupFrame(focused_controller, frame);
    }

    led_group_tick_count++;
    if(music_count > 0 && led_group_tick_count % MUSIC_LOG_EVERY_TICKS == 0)
    {
        LOG_INFO("[MusicVerify] groups: music=%d lit=%d/%d level=%d%% vu=%d saturation=%d switch=%s", music_count,
                 lit_leds, music_leds, music_level, music_options.vu_meter ? 1 : 0, music_options.color_saturation,
                 music_options.switch_mode.toUtf8().constData());
    }
    led_group_phase += LED_GROUP_PHASE_STEP;
}

void KervaniDashboard::SetLedGroupMusic(bool enabled)
{
    if(!enabled)
    {
        if(led_group_timer != nullptr)
        {
            led_group_timer->stop();
        }
        return;
    }
    // Refused without a selected group or with the canvas on.
    ApplyModeToLedGroup(QStringLiteral("Music"));
}

void KervaniDashboard::SuspendLedGroupOutput()
{
    led_group_output_suspended = true;
    if(led_group_timer != nullptr)
    {
        led_group_timer->stop();
    }
}
