// The video and screen effect: start and stop, the 100 ms tick, the direct
// write of a picture to devices, the transport row and the saved state.
#include "KervaniDashboard.h"

#include <algorithm>

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

#include "KervaniBridge.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDeviceRail.h"
#include "KervaniFrameSource.h"
#include "KervaniLanguage.h"
#include "KervaniVideoReader.h"
#include "KervaniVideoPanel.h"
#include "KervaniVideoRaster.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

constexpr int SCREEN_TICK_MS    = 100;
// A graphics card gets one picture in three. At a tick of 100 ms that is one write about every 300
// ms.
constexpr int GPU_FRAME_DIVISOR = 3;
// Slider positions are thousandths of the playing time; ShowVideoProgress and the seek on release
// both convert with this number.
constexpr int PROGRESS_STEPS    = 1000;

bool IsOpenReader(const KervaniVideoReader* reader)
{
    return reader != nullptr && reader->IsOpen();
}

} // namespace

// Minutes and seconds, each padded to two digits, with the rest of a second cut off: 125999 ms
// gives 125 s and "02:05". There is no hour part, so 3725000 ms gives "62:05". Negative times
// count as 0.
QString FormatPlayTime(std::int64_t milliseconds)
{
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    return QStringLiteral("%1:%2")
        .arg(static_cast<qlonglong>(seconds / 60), 2, 10, QLatin1Char('0'))
        .arg(static_cast<qlonglong>(seconds % 60), 2, 10, QLatin1Char('0'));
}

// Replaces the source and destroys the one held before. After a null source, the next screen tick
// creates the default one.
void KervaniDashboard::SetScreenFrameSource(std::unique_ptr<KervaniFrameSource> source)
{
    screen_source = std::move(source);
}

void KervaniDashboard::ToggleScreenEffect()
{
    KervaniVideoPanel* panel = video_panel;
    LOG_INFO("[Kervani] screen effect toggle: running=%d source=%s active_devices=%zu", screen_effect_running ? 1 : 0,
             panel != nullptr ? qUtf8Printable(panel->SourceLabel()) : "null", enabled_controllers.size());
    if(screen_effect_running)
    {
        StopScreenEffect();
    }
    else
    {
        StartScreenEffect();
    }
}

// Switches the canvas on or off for the effect, with its button and area.
void KervaniDashboard::ShowScreenCanvas(bool on)
{
    // Needs a canvas widget: start and tick test for one before they call. No signal is emitted
    // here, so a caller that wants listeners to know has to emit it.
    canvas_widget->SetCanvasEnabled(on);
    SetCanvasSwitchState(on);
    if(canvas_panel != nullptr)
    {
        canvas_panel->setVisible(on);
    }
    UpdateCanvasPanelVisibility();
}

// Ends the effect and puts the controls back. Apart from the running flag, the timer and the
// reader, the steps touch only what exists, so a stop also works on a page that is partly built.
void KervaniDashboard::StopScreenEffect()
{
    KervaniVideoPanel* panel = video_panel;
    // Cleared first, so that a NoPlayableSource signal raised during the rest of the stop finds
    // the effect not running and does not toggle it again.
    screen_effect_running    = false;
    screen_effect_logged     = false;
    screen_frame_logged      = false;
    canvas_write_logged      = false;
    screen_targets.clear();
    if(video_frame_timer != nullptr)
    {
        video_frame_timer->stop();
    }
    if(panel != nullptr)
    {
        panel->CloseReader();
    }

    if(canvas_video_bar != nullptr)
    {
        canvas_video_bar->hide();
    }
    // A drag that was under way is dropped; otherwise the next playback would leave the slider
    // standing until a release.
    progress_dragging = false;
    if(video_pause_button != nullptr)
    {
        video_pause_button->setText(tr("暂停"));
    }
    if(group_panel != nullptr)
    {
        group_panel->hide();
    }
    if(video_mode && video_card != nullptr && music_card != nullptr)
    {
        video_card->setChecked(true);
        music_card->setChecked(false);
    }
    if(panel != nullptr)
    {
        panel->SetRunning(false, panel->IsFileSource());
    }
    if(auto* preview = qobject_cast<VideoPreviewCanvas*>(video_preview))
    {
        preview->running = false;
        preview->frame   = QPixmap();
        preview->update();
    }
    // The effect plays with the canvas on, so stopping turns it off as well, and the two signals
    // tell listeners about the change.
    if(IsCanvasEnabled())
    {
        ShowScreenCanvas(false);
        emit CanvasEnabledChanged(false);
        emit CanvasConfigChanged();
    }
    emit ScreenEffectRunningChanged(false);
    emit StatusMessage(tr("视频画面灯效已停止"));
}

// Every target plays in its Direct mode; a switch waits for the device's
// pending updates unless the service owns the devices.
void KervaniDashboard::PrepareScreenTargets()
{
    LOG_INFO("[Kervani] video direct begin: targets=%zu", screen_targets.size());
    for(RGBController* controller : screen_targets)
    {
        if(controller == nullptr)
        {
            continue;
        }
        const int before = controller->GetActiveMode();
        const int direct = FindDirectMode(controller);
        // A device already in Direct mode is left alone, which spares it a mode write. One that
        // cannot be switched is passed over here but stays in the target list; WriteScreenFrame
        // tries it again with each frame.
        if(before == direct || !EnsureDirectMode(controller))
        {
            continue;
        }
        controller->UpdateMode();
        if(!IsLocalClient())
        {
            controller->WaitForDeviceUpdates();
        }
        LOG_INFO("[KervaniAdvanced] video direct: device=%s before=%d direct=%d after=%d", controller->GetName().c_str(),
                 before, direct, controller->GetActiveMode());
    }
    LOG_INFO("[Kervani] video direct done");
}

// Checks everything that can fail before it changes targets, groups or canvas, so a refused start
// leaves those as they were. After that it prepares canvas and devices, starts the timer and
// finally brings the page in line.
void KervaniDashboard::StartScreenEffect()
{
    if(enabled_controllers.empty())
    {
        emit StatusMessage(tr("没有启用的设备，无法启动视频画面灯效"));
        return;
    }
    std::vector<RGBController*> targets = TargetControllers(false);
    if(targets.empty())
    {
        emit StatusMessage(tr("请先选中要播放视频画面的组或设备"));
        return;
    }

    KervaniVideoPanel* panel = video_panel;
    // Without a panel the source counts as the screen.
    const bool         file  = panel != nullptr && panel->IsFileSource();
    if(file)
    {
        // Opened before the groups are cleared below, so an unplayable file does not cost the user
        // the LED groups.
        if(!panel->OpenCurrentSource())
        {
            emit StatusMessage(tr("请先选择可播放的视频文件"));
            return;
        }
        if(panel->Reader() != nullptr)
        {
            // The reader takes its volume from the slider at each start, since a change made while
            // no reader was there reached only the slider and its label.
            panel->Reader()->SetVolume(VideoVolume());
        }
    }
    else if(panel != nullptr)
    {
        panel->CloseReader();
    }
    // From here on no return cancels the start. The list is the selection at this moment and
    // serves the direct writes when the canvas is off.
    screen_targets = std::move(targets);

    if(!bound_led_groups.groups.isEmpty() || bound_led_groups.selected >= 0)
    {
        // The list and the selected index go together: an index left behind would point into an
        // empty list.
        bound_led_groups.groups.clear();
        bound_led_groups.selected = -1;
        RebuildLedGroupPanel();
        emit CanvasConfigChanged();
        emit StatusMessage(tr("已清除灯珠分组：视频画面灯效不支持分组"));
    }
    if(canvas_widget != nullptr && !IsCanvasEnabled())
    {
        ShowScreenCanvas(true);
        LOG_INFO("[Kervani] video start enabled the canvas");
        emit CanvasEnabledChanged(true);
        emit CanvasConfigChanged();
    }
    if(IsCanvasEnabled())
    {
        StartCanvasOutput();
    }
    // Created once and kept; a stop only halts it. Creating it at each start would connect a
    // further tick each time.
    if(video_frame_timer == nullptr)
    {
        video_frame_timer = new QTimer(this);
        video_frame_timer->setInterval(SCREEN_TICK_MS);
        connect(video_frame_timer, &QTimer::timeout, this, &KervaniDashboard::ScreenEffectTick);
    }
    // Comes before the timer starts, so the slow mode changes are done before the first frame is
    // written.
    PrepareScreenTargets();

    screen_effect_running = true;
    screen_effect_logged  = false;
    screen_frame_logged   = false;
    video_frame_timer->start();

    if(center_stack != nullptr)
    {
        ShowCenterPage(canvas_page, zones_page_button);
        ApplyCanvasConfig();
        RefreshZonePage();
    }
    if(group_panel != nullptr)
    {
        group_panel->hide();
    }
    if(canvas_video_bar != nullptr)
    {
        canvas_video_bar->setVisible(file);
    }
    if(video_pause_button != nullptr)
    {
        video_pause_button->setText(tr("暂停"));
    }
    // Evaluated left to right: file is true only with a panel, so the panel can be used without a
    // test of its own.
    if(file && panel->Reader() != nullptr && video_progress_slider != nullptr && video_time_label != nullptr)
    {
        // Resets the slider without a valueChanged signal, as the new position is not a choice of
        // the user.
        const QSignalBlocker blocker(video_progress_slider);
        video_progress_slider->setValue(0);
        video_time_label->setText(QStringLiteral("00:00 / %1").arg(FormatPlayTime(panel->Reader()->DurationMs())));
    }

    current_effect       = QStringLiteral("Video");
    advanced_view_effect = QStringLiteral("Video");
    video_mode           = true;
    music_mode           = false;
    SetEffectView(true, false);
    if(video_card != nullptr && music_card != nullptr)
    {
        video_card->setChecked(true);
        music_card->setChecked(false);
    }

    if(auto* preview = qobject_cast<VideoPreviewCanvas*>(video_preview))
    {
        preview->source_label = file ? tr("视频文件") : tr("屏幕");
        ShowPreviewPage(preview, true);
    }
    if(panel != nullptr)
    {
        panel->SetRunning(true, file);
    }
    if(effect_source_label != nullptr)
    {
        effect_source_label->setText(file ? tr("软件驱动 · 视频文件") : tr("软件驱动 · 屏幕拾色"));
    }
    emit ScreenEffectRunningChanged(true);
    emit StatusMessage(file ? tr("视频文件灯效已启动") : tr("屏幕画面灯效已启动"));
}

// Moves the slider and the time label to the reader's position. A duration of 0 or less returns
// early, which also keeps it out of the division below.
void KervaniDashboard::ShowVideoProgress()
{
    const KervaniVideoPanel*  panel  = video_panel;
    const KervaniVideoReader* reader = panel != nullptr ? panel->Reader() : nullptr;
    if(canvas_video_bar == nullptr || reader == nullptr || reader->DurationMs() <= 0)
    {
        return;
    }
    const std::int64_t length   = reader->DurationMs();
    const std::int64_t position = reader->PositionMs();
    if(!progress_dragging && video_progress_slider != nullptr)
    {
        const QSignalBlocker blocker(video_progress_slider);
        // At 30000 ms of 120000 ms this gives 30000 * 1000 / 120000 = 250. The multiplication
        // comes first because position / length would be 0 in whole numbers until the end. During
        // a drag the slider is left to the user.
        video_progress_slider->setValue(
            static_cast<int>(std::clamp<std::int64_t>(position * PROGRESS_STEPS / length, 0, PROGRESS_STEPS)));
    }
    if(video_time_label != nullptr)
    {
        video_time_label->setText(QStringLiteral("%1 / %2").arg(FormatPlayTime(position), FormatPlayTime(length)));
    }
}

// One step of the effect: get a picture, show it in the preview, then pass it on. With the canvas
// on, direct writes go only to targets that are not placed there; with it off they go to the
// targets of the start.
void KervaniDashboard::ScreenEffectTick()
{
    // The session needs the canvas, so one that was switched off meanwhile comes back on the next
    // tick.
    if(screen_effect_running && canvas_widget != nullptr && !IsCanvasEnabled())
    {
        ShowScreenCanvas(true);
        StartCanvasOutput();
        LOG_INFO("[Kervani] video session re-enabled the canvas");
    }

    KervaniVideoPanel* panel = video_panel;
    QImage             frame;
    if(panel != nullptr && panel->IsFileSource())
    {
        bool ended = false;
        frame      = panel->NextFrame(&ended);
        if(ended)
        {
            // The timer runs only while the effect does, so this toggle is a stop. It closes the
            // reader and clears the targets, hence the return right after it.
            ToggleScreenEffect();
            return;
        }
        // A file tick without a picture is passed over without a log line, and the preview keeps
        // the last one.
        if(frame.isNull())
        {
            return;
        }
        ShowVideoProgress();
    }
    else
    {
        if(!screen_source)
        {
            // Created on first use, so a source set earlier through SetScreenFrameSource is kept.
            screen_source = std::make_unique<KervaniScreenFrameSource>();
        }
        frame = screen_source->GrabFrame();
    }

    if(frame.isNull())
    {
        // Logged once per run; at ten ticks a second it would otherwise fill the log.
        if(!screen_effect_logged)
        {
            screen_effect_logged = true;
            LOG_WARNING("[Kervani] screen effect produced a null frame");
        }
        return;
    }
    last_video_frame = frame;
    if(auto* preview = qobject_cast<VideoPreviewCanvas*>(video_preview))
    {
        preview->frame   = QPixmap::fromImage(frame);
        preview->running = true;
        preview->update();
    }

    const LedGroup* group       = HasSelectedLedGroup() ? &bound_led_groups.groups[bound_led_groups.selected] : nullptr;
    const bool      group_video = group != nullptr && group->applied
                             && group->active_mode.compare(QLatin1String("Video"), Qt::CaseInsensitive) == 0;
    if(IsCanvasEnabled())
    {
        std::vector<RGBController*> on_canvas;
        for(int index = 0; index < canvas_widget->DeviceCount(); index++)
        {
            const KervaniCanvasDevice& record = canvas_widget->DeviceAt(index);
            // Only a device that is enabled, placed and has LEDs counts as covered by the canvas.
            if(record.enabled && record.placed && record.led_count > 0)
            {
                AppendUnique(on_canvas, canvas_widget->ControllerAt(record.controller_index));
            }
        }
        std::vector<RGBController*> direct = TargetControllers(false);
        // Devices on the canvas are taken out so that they are not written from two sides. The
        // selection is read anew on each tick, so a newly chosen device that is not on the canvas
        // joins in.
        std::erase_if(direct, [&](RGBController* c) { return ContainsPointer(on_canvas, c); });
        WriteScreenFrame(frame, direct);
    }
    // The direct write below is only for the case without canvas and without a group that plays
    // video.
    if(IsCanvasEnabled() || group_video)
    {
        if(!screen_effect_logged)
        {
            screen_effect_logged = true;
            LOG_INFO("[Kervani] screen effect rendered to %s", IsCanvasEnabled() ? "canvas" : "selected group");
        }
        return;
    }
    WriteScreenFrame(frame, screen_targets.empty() ? TargetControllers(false) : screen_targets);
}

// Writes one picture to each target. A device that is null, cannot enter Direct mode or has no
// LEDs is passed over, and the others still get their colours.
void KervaniDashboard::WriteScreenFrame(const QImage& frame, const std::vector<RGBController*>& targets)
{
    if(!screen_frame_logged)
    {
        screen_frame_logged = true;
        LOG_INFO("[Kervani] screen direct targets=%zu", targets.size());
    }
    if(frame.isNull() || targets.empty())
    {
        return;
    }
    // Scaled once for all targets; each device then reads its own colours from the small picture.
    const QImage sample = VideoSamplePicture(frame);
    screen_frame_counter++;
    for(RGBController* controller : targets)
    {
        if(controller == nullptr || !EnsureDirectMode(controller))
        {
            continue;
        }
        // The counter rises once per written frame, not per device, so all graphics cards update
        // on the same frames: 3, 6, 9 and so on.
        if(controller->GetDeviceType() == DEVICE_TYPE_GPU && screen_frame_counter % GPU_FRAME_DIVISOR != 0)
        {
            continue;
        }
        const std::size_t count = controller->GetLEDCount();
        if(count == 0)
        {
            continue;
        }
        // A busy device skips this frame.
        if(controller->TrySetColors(SampleVideoLeds(sample, count)))
        {
            controller->UpdateLEDs();
        }
    }
}

// Halts the timers and drops the last picture without touching reader, cards or labels and without
// any signal. StopScreenEffect is the way to end the effect with its page.
void KervaniDashboard::StopScreenEffectOutput()
{
    for(QTimer* timer : { canvas_timer, led_group_timer, video_frame_timer })
    {
        if(timer != nullptr)
        {
            timer->stop();
        }
    }
    screen_effect_running = false;
    last_video_frame      = QImage();
}

void KervaniDashboard::SetVideoVolume(int volume)
{
    const int value = std::clamp(volume, 0, 100);
    if(video_volume_slider != nullptr)
    {
        // With the signal blocked, the valueChanged handler does not run, so label and reader are
        // set once, by the lines below.
        const QSignalBlocker blocker(video_volume_slider);
        video_volume_slider->setValue(value);
    }
    if(video_volume_label != nullptr)
    {
        video_volume_label->setText(QStringLiteral("%1%").arg(value));
    }
    if(KervaniVideoPanel* panel = video_panel; panel != nullptr && panel->Reader() != nullptr)
    {
        panel->Reader()->SetVolume(value);
    }
}

QString KervaniDashboard::VideoSourcePath() const
{
    const KervaniVideoPanel* panel = video_panel;
    return panel != nullptr ? panel->SourcePath() : QString();
}

bool KervaniDashboard::IsVideoFileSource() const
{
    const KervaniVideoPanel* panel = video_panel;
    return panel != nullptr && panel->IsFileSource();
}

QString KervaniDashboard::VideoPlaybackMode() const
{
    const KervaniVideoPanel* panel = video_panel;
    return panel != nullptr ? panel->PlaybackMode() : QString();
}

int KervaniDashboard::VideoVolume() const
{
    // Without a slider the volume is full.
    return video_volume_slider != nullptr ? video_volume_slider->value() : 100;
}

// Needs the video panel to exist and is meant to run once per panel, as a second call would
// connect each handler twice.
void KervaniDashboard::ConnectVideoPanel()
{
    connect(video_panel, &KervaniVideoPanel::ApplyRequested, this, &KervaniDashboard::VideoApplyRequested);
    connect(video_panel, &KervaniVideoPanel::SourceChanged, this, [this](const QString& label) {
        if(auto* preview = qobject_cast<VideoPreviewCanvas*>(video_preview))
        {
            preview->source_label = label;
            preview->update();
        }
    });
    connect(video_panel, &KervaniVideoPanel::NoPlayableSource, this, [this]() {
        // Without this test the toggle would start the effect when it is not running.
        if(screen_effect_running)
        {
            ToggleScreenEffect();
        }
    });
}

void KervaniDashboard::ConnectVideoTransport()
{
    connect(video_pause_button, &QPushButton::clicked, this, [this]() {
        KervaniVideoPanel*  panel  = video_panel;
        KervaniVideoReader* reader = panel != nullptr ? panel->Reader() : nullptr;
        if(!IsOpenReader(reader))
        {
            return;
        }
        const bool paused = reader->IsPaused();
        reader->SetPaused(!paused);
        // The text names what the next click does: after resuming it offers pause, after pausing
        // it offers to continue.
        video_pause_button->setText(paused ? tr("暂停") : tr("继续"));
    });
    connect(video_progress_slider, &QSlider::sliderPressed, this, [this]() { progress_dragging = true; });
    connect(video_progress_slider, &QSlider::sliderReleased, this, [this]() {
        // Cleared before the reader is tested, so the slider follows playback again even if there
        // is nothing to seek in.
        progress_dragging          = false;
        KervaniVideoPanel*  panel  = video_panel;
        KervaniVideoReader* reader = panel != nullptr ? panel->Reader() : nullptr;
        if(IsOpenReader(reader))
        {
            // The reverse of the progress formula: position 250 in a file of 120000 ms seeks to
            // 30000 ms.
            reader->SeekMs(reader->DurationMs() * video_progress_slider->value() / PROGRESS_STEPS);
        }
    });
    connect(video_volume_slider, &QSlider::valueChanged, this, [this](int value) {
        video_volume_label->setText(QStringLiteral("%1%").arg(value));
        if(KervaniVideoPanel* panel = video_panel; panel != nullptr && panel->Reader() != nullptr)
        {
            panel->Reader()->SetVolume(value);
        }
    });
}
