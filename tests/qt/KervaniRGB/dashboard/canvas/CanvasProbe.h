/*
 * Lets canvas tests put a dashboard into a given state by writing its fields directly, and read
 * back its timers, controls and presets. It also turns short records into the JSON layout text
 * that the canvas loads and the presets store. The setters start nothing: a test sets the state,
 * then calls a dashboard method to see the effect.
 */
#pragma once

#include <vector>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>

#include "KervaniDashboard.h"

// Sets and reads what the canvas output works from.
struct CanvasProbe
{
    // Both lists are replaced, not extended. An empty `selected` leaves the choice of devices to
    // the group lane or the focused device.
    static void Select(KervaniDashboard& d, std::vector<RGBController*> selected, std::vector<RGBController*> enabled)
    {
        d.selected_controllers = std::move(selected);
        d.enabled_controllers  = std::move(enabled);
    }
    // The flag is set here and never cleared, so a case without a lane needs a new dashboard.
    static void GroupLane(KervaniDashboard& d, std::vector<RGBController*> members)
    {
        d.bound_led_groups.flag  = true;
        d.group_lane_controllers = std::move(members);
    }
    // Marks the screen effect as running with a fixed picture, so no capture has to run.
    static void Video(KervaniDashboard& d, std::vector<RGBController*> targets, const QImage& frame)
    {
        d.screen_effect_running = true;
        d.screen_targets        = std::move(targets);
        d.last_video_frame      = frame;
    }
    static void Music(KervaniDashboard& d, int level, bool region, bool vu)
    {
        d.music_running                = true;
        d.music_level                  = level;
        d.music_options.region_enabled = region;
        d.music_options.vu_meter       = vu;
    }
    // Sets the name alone, whereas SetCurrentEffect also sends a frame to the placed devices.
    static void Effect(KervaniDashboard& d, const QString& name) { d.current_effect = name; }
    static void AppliedLedGroup(KervaniDashboard& d)
    {
        LedGroup group;
        group.applied = true;
        d.bound_led_groups.groups.append(group);
    }
    static double Phase(const KervaniDashboard& d) { return d.canvas_phase; }
    // A timer that has not been created yet counts as not running.
    static bool   LedGroupRunning(const KervaniDashboard& d) { return d.led_group_timer && d.led_group_timer->isActive(); }
    static bool   CanvasRunning(const KervaniDashboard& d) { return d.canvas_timer && d.canvas_timer->isActive(); }
    static QComboBox* AspectCombo(const KervaniDashboard& d) { return d.canvas_aspect_combo; }
    static QComboBox* ResolutionCombo(const KervaniDashboard& d) { return d.canvas_resolution_combo; }
    static QSpinBox*  WidthBox(const KervaniDashboard& d) { return d.canvas_width_box; }
    static QSpinBox*  HeightBox(const KervaniDashboard& d) { return d.canvas_height_box; }
    static QComboBox* ZoneCombo(const KervaniDashboard& d) { return d.zone_combo; }
    static QSpinBox*  ZoneBox(const KervaniDashboard& d) { return d.zone_led_box; }
    static QComboBox* PresetCombo(const KervaniDashboard& d) { return d.canvas_preset_combo; }
    static const QStringList& Names(const KervaniDashboard& d) { return d.canvas_preset_names; }
    // Returns a reference that can be written, so a test can change a stored preset behind the
    // dashboard's back.
    static QStringList& States(KervaniDashboard& d) { return d.canvas_preset_states; }
    static int                Active(const KervaniDashboard& d) { return d.active_canvas_preset; }
};

// One canvas record of a layout text: a horizontal run of `leds` points from
// cell (x, y).
struct LayoutRecord
{
    int  x            = 0;
    int  y            = 0;
    int  leds         = 1;
    int  led_start    = 0;
    // Zero-based zone index. With -1 the record names no zone and its LEDs start at `led_start` of
    // the whole device.
    int  header_index = -1;
    int  controller   = 0;
    bool placed       = true;
};

inline QString LayoutText(bool enabled, int columns, int rows, const std::vector<LayoutRecord>& records)
{
    QJsonArray devices;
    for(const LayoutRecord& r : records)
    {
        QJsonArray points;
        for(int i = 0; i < r.leds; i++)
        {
            // Points are relative to the origin, and rotation 0 with scale 1 keeps them in one
            // row. A record { 3, 2, 4 } covers cells (3, 2) to (6, 2).
            points.append(QJsonArray{ i, 0 });
        }
        devices.append(QJsonObject{ { "name", "Rec" },
                                    { "header_index", r.header_index },
                                    { "controller_index", r.controller },
                                    { "led_start", r.led_start },
                                    { "led_count", r.leds },
                                    { "enabled", true },
                                    { "placed", r.placed },
                                    { "origin_x", r.x },
                                    { "origin_y", r.y },
                                    { "rotation", 0 },
                                    { "scale", 1 },
                                    { "points", points } });
    }
    QJsonObject root{ { "enabled", enabled }, { "columns", columns }, { "rows", rows }, { "selected", -1 },
                      { "devices", devices } };
    // QJsonObject keeps its keys sorted, so equal input gives equal text and layouts can be
    // compared as strings.
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}
