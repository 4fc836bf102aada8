// The canvas switch and the canvas output: the 40 ms tick paints the colour
// grid and writes the colours under every placed LED to its device.
#include "KervaniDashboard.h"

#include <algorithm>
#include <cmath>

#include <QFrame>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "KervaniBridge.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDeviceRail.h"
#include "KervaniVideoRaster.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

// Each timer tick paints and writes one frame, so this gives at most 25 frames a second.
constexpr int CANVAS_TICK_MS      = 40;
// A GPU is written only when the frame counter divides by this: counts 1 and 2 are skipped, 3 is
// written. On timer ticks alone that is one write per 120 ms.
constexpr int GPU_FRAME_DIVISOR   = 3;

rgb_color PackColor(const QColor& color)
{
    return ToRGBColor(color.red(), color.green(), color.blue());
}

// One target's colours for this frame.
struct CanvasBuffer
{
    RGBController*         controller = nullptr;
    std::vector<rgb_color> colors;
    // Set once a canvas record maps to this device. While a video frame is at hand, a buffer still
    // false is filled from the whole picture instead.
    bool                   from_canvas = false;
};

} // namespace

bool KervaniDashboard::IsCanvasEnabled() const
{
    return canvas_widget != nullptr && canvas_widget->IsCanvasEnabled();
}

// False when there are no groups; one applied group is enough for true.
bool KervaniDashboard::AnyLedGroupApplied() const
{
    return std::any_of(bound_led_groups.groups.begin(), bound_led_groups.groups.end(),
                       [](const LedGroup& group) { return group.applied; });
}

// Takes the new state from the button, passes it to the widget and the panels, then hands the
// devices to one output. Switching on stops the LED group timer before the canvas starts, so the
// two don't write in turns. Switching off falls back to the applied LED groups, or asks for a
// normal apply when there are none.
void KervaniDashboard::OnCanvasToggled()
{
    if(canvas_widget == nullptr || canvas_toggle_button == nullptr)
    {
        return;
    }
    const bool on = canvas_toggle_button->isChecked();
    // Only switching on is refused, and before the canvas widget is touched, so just the button
    // has to be put back.
    if(on && !IsOneOf(current_effect, { "Video", "Music", "Canvas" }))
    {
        SetCanvasSwitchState(false);
        emit StatusMessage(tr("普通灯效画布功能未开放"));
        return;
    }
    canvas_widget->SetCanvasEnabled(on);
    if(canvas_panel != nullptr)
    {
        canvas_panel->setVisible(on);
    }
    UpdateCanvasPanelVisibility();
    SetCanvasSwitchState(on);
    emit CanvasEnabledChanged(on);
    emit CanvasConfigChanged();
    if(group_panel != nullptr)
    {
        group_panel->hide();
    }
    if(on)
    {
        if(led_group_timer != nullptr)
        {
            led_group_timer->stop();
        }
        StartCanvasOutput();
        return;
    }
    if(canvas_timer != nullptr)
    {
        canvas_timer->stop();
    }
    // The call is a toggle, so it is made only while the effect runs.
    if(screen_effect_running)
    {
        ToggleScreenEffect();
    }
    if(AnyLedGroupApplied())
    {
        StartLedGroupOutput();
    }
    else
    {
        emit ApplyRequested(false);
    }
}

// Closes the canvas without starting another output; that is left to the caller and the signals'
// receivers. The canvas timer may still fire, but its tick returns at once while the canvas is
// off.
void KervaniDashboard::CloseCanvasForOtherEffect()
{
    if(!IsCanvasEnabled())
    {
        return;
    }
    canvas_widget->SetCanvasEnabled(false);
    SetCanvasSwitchState(false);
    if(canvas_panel != nullptr)
    {
        canvas_panel->hide();
    }
    UpdateCanvasPanelVisibility();
    LOG_INFO("[Kervani] canvas closed for another effect");
    emit CanvasEnabledChanged(false);
    emit CanvasConfigChanged();
}

void KervaniDashboard::RefreshCanvasFrame()
{
    if(IsCanvasEnabled())
    {
        CanvasOutputTick();
    }
}

// Enabling resumes whichever output fits the canvas switch. Disabling stops both timers first, so
// no later tick paints over the black written below, and the devices are blackened only when the
// bound groups' flag is set.
void KervaniDashboard::SetGroupOutputEnabled(bool enabled)
{
    if(enabled)
    {
        if(IsCanvasEnabled())
        {
            StartCanvasOutput();
        }
        else
        {
            StartLedGroupOutput();
        }
        return;
    }
    for(QTimer* timer : { canvas_timer, led_group_timer })
    {
        if(timer != nullptr)
        {
            timer->stop();
        }
    }
    if(!bound_led_groups.flag)
    {
        return;
    }
    for(RGBController* controller : group_lane_controllers)
    {
        // The pointer is looked up in the current list before any call through it, because the
        // lane list may still hold a controller that is gone from there.
        if(controller == nullptr || !ContainsPointer(all_controllers, controller))
        {
            continue;
        }
        const std::vector<rgb_color> black(controller->GetLEDCount(), ToRGBColor(0, 0, 0));
        if(EnsureDirectMode(controller) && controller->TrySetColors(black))
        {
            controller->UpdateLEDs();
        }
    }
}

// Creates the timer on first use, with the dashboard as its parent, and reuses it afterwards.
// Starting again while it runs restarts the interval and the animation.
void KervaniDashboard::StartCanvasOutput()
{
    if(!IsCanvasEnabled() || focused_controller == nullptr)
    {
        return;
    }
    if(canvas_timer == nullptr)
    {
        canvas_timer = new QTimer(this);
        canvas_timer->setInterval(CANVAS_TICK_MS);
        connect(canvas_timer, &QTimer::timeout, this, &KervaniDashboard::CanvasOutputTick);
    }
    canvas_phase = 0.0;
    canvas_timer->start();
    // Draws the first frame now instead of one interval later.
    CanvasOutputTick();
}

// Builds one colour per grid cell, row by row, from the first source that applies: the video
// frame, the music level or the effect preview. The grid goes to the widget before the write,
// since the write reads the LED colours back from the widget. A running video without a frame yet
// falls through to the other sources.
void KervaniDashboard::CanvasOutputTick()
{
    if(!IsCanvasEnabled() || focused_controller == nullptr)
    {
        return;
    }
    const int columns = canvas_widget->Columns();
    const int rows    = canvas_widget->Rows();
    const int cells   = columns * rows;

    QList<QColor> grid;
    grid.reserve(cells);
    if(screen_effect_running && !last_video_frame.isNull())
    {
        // Scaled to one pixel per cell; the 32-bit format is what lets a scan line be read as QRgb
        // below.
        const QImage picture = last_video_frame.scaled(columns, rows, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(QImage::Format_RGB32);
        for(int y = 0; y < rows; y++)
        {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for(int x = 0; x < columns; x++)
            {
                grid.append(QColor::fromRgb(line[x]));
            }
        }
    }
    else if(music_running)
    {
        // With the region switch off the music engine drives whole devices.
        if(!music_options.region_enabled)
        {
            return;
        }
        const double level = std::clamp(music_level / 100.0, 0.0, 1.0);
        // With 20 columns and a level of 50, 10 are lit: the meter colours x 0 to 9 and blackens
        // the rest.
        const long   lit   = std::lround(columns * level);
        const bool   vu    = music_options.vu_meter;
        for(int y = 0; y < rows; y++)
        {
            // Shifts the colours by up to 0.17 from top to bottom, which slants the pattern. The
            // check for a single row avoids a division by zero, as does the one for columns.
            const double row_term = rows < 2 ? 0.0 : 0.17 * (static_cast<double>(y) / (rows - 1));
            for(int x = 0; x < columns; x++)
            {
                if(vu && x >= lit)
                {
                    grid.append(QColor(0, 0, 0));
                    continue;
                }
                const double column_term = columns < 2 ? 0.0 : static_cast<double>(x) / (columns - 1);
                grid.append(MusicPreviewColor(row_term + column_term, canvas_phase));
            }
        }
    }
    else
    {
        AppendPreviewGrid(current_effect, columns, rows, grid);
    }
    canvas_widget->SetFrameColors(grid);
    WriteCanvasFrame();
    // Speed 0 still moves by 0.022 a frame, and speed 100 by 0.0715, so the animation never stands
    // still.
    canvas_phase += (std::clamp(speed, 0, 100) / 100.0 * 0.9 + 0.4) * 0.055;
}

// Works in three passes: pick the targets and give each a black buffer, fill the buffers from the
// canvas records, then write them out. LEDs that no record covers stay black, except on devices
// sampled from the video.
void KervaniDashboard::WriteCanvasFrame()
{
    if(!IsCanvasEnabled())
    {
        return;
    }

    std::vector<RGBController*> targets;
    if(screen_effect_running)
    {
        targets = screen_targets;
        for(RGBController* controller : enabled_controllers)
        {
            AppendUnique(targets, controller);
        }
    }
    else
    {
        targets = TargetControllers(false);
        if(targets.empty() && bound_led_groups.flag)
        {
            targets = group_lane_controllers;
        }
    }
    if(targets.empty() && focused_controller != nullptr)
    {
        targets.push_back(focused_controller);
    }
    // Must come before the loops below, which call through each pointer.
    std::erase(targets, nullptr);

    if(!canvas_frame_logged)
    {
        canvas_frame_logged = true;
        QString names;
        for(RGBController* controller : targets)
        {
            names += QString::fromStdString(controller->GetName()) + QStringLiteral(" | ");
        }
        LOG_INFO("[Kervani] canvas frame: controllers=%zu devices=%d names=%s", targets.size(),
                 canvas_widget->DeviceCount(), names.toUtf8().constData());
    }

    std::vector<CanvasBuffer> buffers;
    buffers.reserve(targets.size());
    for(RGBController* controller : targets)
    {
        // A device whose data lock is taken misses this frame; nothing here waits.
        DeviceFrameState state;
        if(TryFrameState(controller, state) && EnsureDirectMode(controller))
        {
            buffers.push_back({ controller, std::vector<rgb_color>(state.leds, ToRGBColor(0, 0, 0)) });
        }
    }
    // Returns a pointer into the vector, valid because no buffer is added after this point. Null
    // means the controller is not a target or misses this frame.
    auto buffer_of = [&](RGBController* controller) -> CanvasBuffer* {
        for(CanvasBuffer& buffer : buffers)
        {
            if(buffer.controller == controller)
            {
                return &buffer;
            }
        }
        return nullptr;
    };

    for(int index = 0; index < canvas_widget->DeviceCount(); index++)
    {
        const KervaniCanvasDevice& record = canvas_widget->DeviceAt(index);
        if(!record.enabled || !record.placed)
        {
            continue;
        }
        RGBController* controller = canvas_widget->ControllerAt(record.controller_index);
        CanvasBuffer*  buffer     = controller != nullptr ? buffer_of(controller) : nullptr;
        if(buffer == nullptr)
        {
            continue;
        }
        // Set before the zone check, so a device with a skipped record still doesn't get the whole
        // picture.
        buffer->from_canvas        = true;
        const QList<QColor> colors = canvas_widget->DeviceLedColors(index);
        // Signed, so a negative start can be compared: with a start of -2 and 5 colours, the first
        // two are dropped and the others land on LEDs 0 to 2.
        const long long     size   = static_cast<long long>(buffer->colors.size());
        long long           first  = record.led_start;
        long long           count  = colors.size();
        if(record.header_index >= 0)
        {
            // A header record covers its zone from the zone's first LED.
            if(static_cast<std::size_t>(record.header_index) >= controller->GetZoneCount())
            {
                continue;
            }
            const auto zone = static_cast<uint32_t>(record.header_index);
            first           = controller->GetZoneStartIndex(zone);
            // A zone from LED 20 with 8 LEDs takes 8 of 10 colours, for LEDs 20 to 27, and leaves
            // the next zone alone.
            count           = std::min<long long>(count, controller->GetLEDsInZone(zone));
        }
        for(long long i = 0; i < count && first + i < size; i++)
        {
            if(first + i >= 0)
            {
                buffer->colors[static_cast<std::size_t>(first + i)] = PackColor(colors[static_cast<qsizetype>(i)]);
            }
        }
    }

    if(screen_effect_running && !last_video_frame.isNull())
    {
        const QImage sample = VideoSamplePicture(last_video_frame);
        for(CanvasBuffer& buffer : buffers)
        {
            if(!buffer.from_canvas)
            {
                buffer.colors = SampleVideoLeds(sample, buffer.colors.size());
            }
        }
    }

    canvas_frame_counter++;
    for(CanvasBuffer& buffer : buffers)
    {
        const bool gpu       = buffer.controller->GetDeviceType() == DEVICE_TYPE_GPU;
        const bool throttled = gpu && canvas_frame_counter % GPU_FRAME_DIVISOR != 0;
        if(!canvas_write_logged)
        {
            LOG_INFO("[Kervani] canvas write: device=%s leds=%u mode=%d gpu=%d throttled=%d",
                     buffer.controller->GetName().c_str(), static_cast<unsigned>(buffer.colors.size()),
                     buffer.controller->GetActiveMode(), gpu ? 1 : 0, throttled ? 1 : 0);
        }
        // When the colours are not taken, the update is skipped and the next frame tries again.
        if(!throttled && buffer.controller->TrySetColors(buffer.colors))
        {
            buffer.controller->UpdateLEDs();
        }
    }
    // Set after the loop, so every device of the first frame gets its log line.
    canvas_write_logged = true;
}
