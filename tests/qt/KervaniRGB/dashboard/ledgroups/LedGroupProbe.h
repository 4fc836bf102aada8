/*
 * Static accessors that put a dashboard's LED-group state in place and read back what the editor
 * and its output hold. The setters assign members and call no dashboard method, so a caller has to
 * trigger a refresh or an output step itself. Lane sets up the device-group side, while Music and
 * VideoFrame set inputs that a group can draw from. AppliedGroup builds an entry for the list that
 * Live exposes.
 */
#pragma once

#include <vector>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "KervaniDashboard.h"
#include "RGBController.h"

// Sets and reads what the LED-group editor and its output work from.
struct LedGroupProbe
{
    // Returned by reference, so a caller can edit the groups and the selected index in place.
    static LedGroupEditorList& Live(KervaniDashboard& d) { return d.bound_led_groups; }
    static int                 BoundId(const KervaniDashboard& d) { return d.bound_group_id; }
    static QString             PendingCanvas(const KervaniDashboard& d) { return d.pending_canvas_layout; }
    static const std::vector<RGBController*>& Members(const KervaniDashboard& d) { return d.group_lane_controllers; }
    static const QList<int>&   Offsets(const KervaniDashboard& d) { return d.group_lane_offsets; }
    static int                 Total(const KervaniDashboard& d) { return d.group_lane_led_total; }
    // False as well while the timer has not been created.
    static bool                Running(const KervaniDashboard& d) { return d.led_group_timer && d.led_group_timer->isActive(); }
    static double              Phase(const KervaniDashboard& d) { return d.led_group_phase; }

    // A group lane over the members, with the LED counts a bind took of them.
    static void Lane(KervaniDashboard& d, const std::vector<RGBController*>& members, const std::vector<int>& counts)
    {
        d.bound_led_groups.flag  = true;
        d.group_lane_controllers = members;
        // Offsets are running sums of the counts: counts 10, 20 and 5 give offsets 0, 10 and 30
        // and a total of 35. The total doubles as the next offset, so it must start from 0. counts
        // needs one entry per member, in the same order.
        d.group_lane_offsets.clear();
        d.group_lane_led_total = 0;
        for(int count : counts)
        {
            d.group_lane_offsets.append(d.group_lane_led_total);
            d.group_lane_led_total += count;
        }
    }
    static void ClearSuspended(KervaniDashboard& d) { d.led_group_output_suspended = false; }
    // Music at a level with the palette off, so lit LEDs are plain white.
    static void Music(KervaniDashboard& d, int level, bool region, bool vu)
    {
        d.music_running                    = true;
        d.music_level                      = level;
        d.music_options.region_enabled     = region;
        d.music_options.vu_meter           = vu;
        d.music_options.color_enabled      = false;
        d.music_options.brightness_enabled = false;
    }
    static void VideoFrame(KervaniDashboard& d, const QImage& frame) { d.last_video_frame = frame; }
    static void SetClient(KervaniDashboard& d, bool client)
    {
        // Captured by value because the stored function outlives this call.
        d.services.is_local_client = [client]() { return client; };
    }
    // A reference to the pointer itself, so a caller can replace the widget the dashboard refers
    // to, not just change its value.
    static QComboBox*& PanelZoneCombo(KervaniDashboard& d) { return d.led_group_zone_combo; }
    static QSpinBox*&  PanelZoneBox(KervaniDashboard& d) { return d.led_group_zone_box; }
    static QPushButton* PanelZoneApply(const KervaniDashboard& d) { return d.led_group_zone_apply_button; }
    static QComboBox*  OverviewCombo(const KervaniDashboard& d) { return d.zone_combo; }
    static QSpinBox*   OverviewBox(const KervaniDashboard& d) { return d.zone_led_box; }
    static const std::vector<RGBController*>& OverviewDevices(const KervaniDashboard& d) { return d.zone_summary_controllers; }
};

// An applied LED group drawing `mode` over start..end in `color` at full brightness.
inline LedGroup AppliedGroup(int start, int end, const QString& mode, QColor color = QColor(255, 0, 0))
{
    LedGroup group;
    // Each edited value is copied to its active_ twin, so the group has no pending difference.
    // Speed is left at its default.
    group.start = group.active_start = start;
    group.end = group.active_end = end;
    group.mode = group.active_mode = mode;
    group.color = group.active_color = color;
    group.brightness = group.active_brightness = 100;
    group.applied = true;
    return group;
}
