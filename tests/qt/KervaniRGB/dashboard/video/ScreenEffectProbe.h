/*
 * Supplies what the screen effect tests need around the dashboard: a frame source with a fixed
 * picture, and direct access to the state behind the running effect. A test hands the source to
 * the dashboard, sets the targets, starts the effect and then reads the timer, the last frame and
 * the transport widgets here.
 */
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QTimer>

#include "KervaniDashboard.h"
#include "KervaniFrameSource.h"

// A frame source that hands out one picture and counts the grabs.
class FakeFrameSource : public KervaniFrameSource
{
public:
    // The counter is borrowed, not owned: it must stay valid for as long as the source can be
    // asked for frames. Leave it null when the number of grabs does not matter.
    explicit FakeFrameSource(QImage picture, int* grabs = nullptr) : picture(std::move(picture)), grabs(grabs) {}
    QImage GrabFrame() override
    {
        if(grabs != nullptr)
        {
            (*grabs)++;
        }
        return picture;
    }

private:
    QImage picture;
    int*   grabs;
};

// Sets the device lists the screen effect reads and reads its state.
struct ScreenEffectProbe
{
    static void Targets(KervaniDashboard& d, const std::vector<RGBController*>& enabled,
                        const std::vector<RGBController*>& selected)
    {
        d.enabled_controllers  = enabled;
        d.selected_controllers = selected;
        // The first selected device gets the focus; with nothing selected the focus is null too,
        // so it cannot stand in as a target.
        d.focused_controller   = selected.empty() ? nullptr : selected.front();
    }
    // A timer that does not exist yet counts as not running.
    static bool                TickRunning(const KervaniDashboard& d) { return d.video_frame_timer && d.video_frame_timer->isActive(); }
    static const QImage&       LastFrame(const KervaniDashboard& d) { return d.last_video_frame; }
    static LedGroupEditorList& LedGroups(KervaniDashboard& d) { return d.bound_led_groups; }
    static QSlider*            Progress(const KervaniDashboard& d) { return d.video_progress_slider; }
    static QLabel*             Time(const KervaniDashboard& d) { return d.video_time_label; }
    static QWidget*            Transport(const KervaniDashboard& d) { return d.canvas_video_bar; }
    static QSlider*            Volume(const KervaniDashboard& d) { return d.video_volume_slider; }
    static QLabel*             VolumeLabel(const KervaniDashboard& d) { return d.video_volume_label; }
    static bool                Dragging(const KervaniDashboard& d) { return d.progress_dragging; }
    static QPushButton*        Pause(const KervaniDashboard& d) { return d.video_pause_button; }
};
