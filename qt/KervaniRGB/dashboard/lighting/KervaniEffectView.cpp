/*
 * Keeps the preview, the side panel and the header text in step with the current effect, the
 * chosen view and the selected device. SetEffectView() is the hub: it settles the effect of the
 * view, then the panel, then the preview page, and rebuilds the cards after them. A change of
 * focus goes through OnFocusedDeviceChanged(), which loads effect, colours and settings into the
 * members and then draws from them. The methods share current_effect, current_colors, music_mode
 * and video_mode, so the order of steps matters.
 */
#include <algorithm>

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidgetItem>

#include "ColorWheel.h"
#include "KervaniBridge.h"
#include "KervaniDashboard.h"
#include "KervaniDashboardPreviews.h"
#include "effects/video/KervaniVideoPanel.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectCards.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniLanguage.h"
#include "RGBController.h"

namespace
{

QString HardwareSourceText()
{
    return KervaniDashboard::tr("由主板硬件运行");
}

QString SoftwareSourceText()
{
    return KervaniDashboard::tr("软件驱动 · 实时音频");
}

// The video canvas names the screen as its source.
void SetVideoSourceLabel(QWidget* page)
{
    if(auto* video = qobject_cast<VideoPreviewCanvas*>(page))
    {
        video->source_label = TranslateUiText(QStringLiteral("屏幕"));
    }
}

} // namespace

void KervaniDashboard::ShowSidePage(QWidget* page)
{
    if(side_stack != nullptr && page != nullptr)
    {
        side_stack->setCurrentWidget(page);
    }
}

void KervaniDashboard::ShowPreviewPage(QWidget* page, bool running)
{
    if(preview_stack == nullptr || page == nullptr)
    {
        return;
    }
    if(auto* spectrum = qobject_cast<MusicSpectrumCanvas*>(page))
    {
        spectrum->running = running;
    }
    if(auto* video = qobject_cast<VideoPreviewCanvas*>(page))
    {
        video->running = running;
    }
    preview_stack->setCurrentWidget(page);
    // QStackedWidget does nothing when it is set to the page it already shows, so a changed
    // running flag needs this repaint.
    page->update();
}

void KervaniDashboard::SetEffectView(bool advanced, bool emit_change)
{
    // These are read before current_effect may be swapped: shown decides at the end whether the
    // status line must change, and music_shown describes the selection as it was on entry.
    const QString shown       = current_effect;
    const bool    media       = IsMediaEffect(current_effect);
    const bool    music_shown = MusicOnSelection();
    // Only a real switch of view swaps the effect. With Static current and no advanced effect
    // remembered, normal_view_effect becomes Static and current_effect Music; the other branch
    // restores Static on the way back from a media effect. A repeated call for the same view
    // changes neither.
    if(advanced && !advanced_view && !media)
    {
        normal_view_effect = current_effect;
        current_effect     = advanced_view_effect.isEmpty() ? QStringLiteral("Music") : advanced_view_effect;
    }
    else if(!advanced && advanced_view && media)
    {
        current_effect = normal_view_effect.isEmpty() ? QStringLiteral("Static") : normal_view_effect;
    }

    // Assigned after the swap, because both branches above compare the new view with the old
    // value.
    advanced_view = advanced;
    if(!advanced)
    {
        music_mode = false;
        video_mode = false;
    }
    else
    {
        // A mode that is already on stays on, so both flags can be true at once; the panel choice
        // below then tests video first.
        music_mode = music_mode || IsOneOf(current_effect, { "Music" });
        video_mode = video_mode || IsOneOf(current_effect, { "Video" });
    }

    for(QPushButton* button : { normal_view_button, advanced_view_button })
    {
        if(button != nullptr)
        {
            const QSignalBlocker blocker(button);
            // With advanced false, the normal button gives false == false and is checked, the
            // advanced one true == false and is not.
            button->setChecked((button == advanced_view_button) == advanced);
        }
    }
    if(effect_source_label != nullptr)
    {
        const bool hardware = !advanced && !music_shown && !screen_effect_running;
        effect_source_label->setText(hardware ? HardwareSourceText() : SoftwareSourceText());
    }

    if(!advanced)
    {
        ShowColorAreaForEffect();
    }
    else if(video_mode)
    {
        ShowVideoPanel();
    }
    else if(music_mode || music_shown)
    {
        ShowMusicPanel();
    }
    else
    {
        ShowSidePage(effects_container);
    }

    if(preview_stack != nullptr && preview_canvas != nullptr && music_spectrum_preview != nullptr
       && video_preview != nullptr)
    {
        // Music on the selection wins over the view, then a running screen effect, so the normal
        // view also shows the spectrum or the video in those cases. The device canvas is left for
        // the normal view with neither.
        if(music_shown)
        {
            ShowPreviewPage(music_spectrum_preview, true);
        }
        else if(screen_effect_running || (advanced && video_mode))
        {
            SetVideoSourceLabel(video_preview);
            // The advanced video page can be on show before a screen effect runs; it is then told
            // that it is not running.
            ShowPreviewPage(video_preview, screen_effect_running);
        }
        else if(!advanced)
        {
            ShowPreviewPage(preview_canvas, false);
        }
        else
        {
            ShowPreviewPage(music_spectrum_preview, false);
        }
    }

    // The same test that chose the device canvas above, plus a focused device; without one the
    // canvas keeps what it had.
    if(!advanced && !music_shown && !screen_effect_running && focused_controller != nullptr && preview_canvas != nullptr)
    {
        preview_canvas->SetEffect(PreviewController(), PreviewEffectName(), PreviewColor(), PreviewColors(),
                                  RunningSoftwareEffect(PreviewController()));
    }

    RebuildEffectCards();
    // The panel shows the other view's effect: the line says whether the
    // selection runs it, whatever it said of the effect shown before.
    if(current_effect != shown)
    {
        selection_synced = false;
        if(effect_status == EffectStatus::Running)
        {
            effect_status = EffectStatus::Pending;
        }
        FollowSelectionInStatusLine();
    }
    if(emit_change)
    {
        emit EffectViewChanged(advanced);
    }
}

// Derives the view from what is current and passes false, so EffectViewChanged is not emitted.
// When MusicOnSelection() alone asks for the advanced view, SetEffectView() may still replace a
// current_effect that is no media effect.
void KervaniDashboard::RefreshEffectView()
{
    const bool advanced = current_effect == QLatin1String("Music") || current_effect == QLatin1String("Video")
                       || MusicOnSelection();
    // SetEffectView ends by rebuilding the cards.
    SetEffectView(advanced, false);
}

// Makes video the sole mode, where SetEffectView() lets both flags stand. Opening the panel starts
// no screen effect. When SetEffectView() calls this, its own preview step follows and can bring
// the spectrum to the front for music.
void KervaniDashboard::ShowVideoPanel()
{
    music_mode = false;
    video_mode = true;
    ShowSidePage(video_panel);
    SetVideoSourceLabel(video_preview);
    ShowPreviewPage(video_preview, screen_effect_running);
}

// Takes the settings from the run recorded for the device if runs are comparable, else from the
// active mode of the device. Without a focus the earlier settings stay.
void KervaniDashboard::LoadFocusedDeviceEffect()
{
    if(focused_controller == nullptr)
    {
        return;
    }
    // What the window put on the device is what it runs.
    if(const auto run = device_runs.constFind(focused_controller); run != device_runs.constEnd() && RunsComparable())
    {
        LoadDeviceRun(*run);
        ShowLoadedSettings();
        return;
    }
    QString name = ActiveModeName(focused_controller);
    if(name.isEmpty() || name == QLatin1String("Direct") || name == QLatin1String("Off"))
    {
        name = QStringLiteral("Static");
    }
    // The name is not taken over while music or a screen effect runs, nor for another kind of
    // device once an effect is chosen. So name and current_effect can differ from here on, and the
    // mode index below belongs to current_effect.
    if((IsKervaniDevice(focused_controller) || current_effect.isEmpty()) && !screen_effect_running && !music_running)
    {
        current_effect = name;
    }

    const int index = CurrentEffectModeIndex();
    QColor    color = index < 0 ? QColor(255, 255, 255) : ModeFirstColor(focused_controller, index);
    if(IsOneOf(name, { "Static" }) && color.lightness() == 0)
    {
        color = QColor(255, 255, 255);
    }
    // Without a matching mode the sliders get 80 and 60, and the direction is 1, the button for
    // right.
    brightness = index < 0 ? 80 : ModeBrightnessPercent(focused_controller, index);
    speed      = index < 0 ? 60 : ModeSpeedPercent(focused_controller, index);
    direction  = index < 0 ? 1 : ModeDirection(focused_controller, index);

    // Needs current_effect settled first, as the slot count depends on it. The bound of 1 serves
    // effects with 0 slots, such as Cycling. Static with 8 slots and three saved colours starts
    // with those three.
    current_colors = EffectStartColors(current_effect, std::max(EffectColorCount(), 1), last_custom_colors);
    if(current_colors.empty())
    {
        current_colors.push_back(color);
    }
    current_color        = current_colors.front();
    selected_color_index = 0;
    ShowLoadedSettings();
}

void KervaniDashboard::ShowLoadedSettings()
{
    for(auto [slider, value] : { std::pair{ brightness_slider, brightness }, std::pair{ speed_slider, speed } })
    {
        if(slider != nullptr)
        {
            // Loading is not an edit: the valueChanged handlers of the sliders would mark the
            // effect as pending.
            const QSignalBlocker blocker(slider);
            slider->setValue(value);
        }
    }
    UpdateSpeedRowVisibility(current_effect);
    ShowCurrentColorOnWheel();
    // button() gives null for a direction other than 0 or 1, which keeps the earlier choice.
    // setChecked() does not emit idClicked, so no blocker is needed.
    if(QAbstractButton* button = direction_group != nullptr ? direction_group->button(direction) : nullptr)
    {
        button->setChecked(true);
    }
}

void KervaniDashboard::ShowLoadedColors()
{
    // The slot row, the entries and the effect card show the colours just
    // loaded: they are the ones an apply sends.
    RebuildColorList();
    UpdateColorInfo();
    UpdateCurrentEffectLabel();
}

// The row stays null when no group row is selected, and the caller tests for that. With several
// groups selected, the first of selectedItems() is taken.
KervaniDashboard::HeaderGroup KervaniDashboard::SelectedHeaderGroup() const
{
    HeaderGroup facts;
    if(device_tree == nullptr)
    {
        return facts;
    }
    const QList<QTreeWidgetItem*> selected = device_tree->selectedItems();
    auto found = std::find_if(selected.begin(), selected.end(), [](QTreeWidgetItem* row) { return IsGroupRow(row); });
    if(found == selected.end())
    {
        return facts;
    }
    facts.row = *found;
    // The whole group, also the devices a search hides from the rail.
    CollectSelectedRow(facts.row, facts.devices);
    for(RGBController* controller : facts.devices)
    {
        facts.zones += controller->GetZoneCount();
        facts.leds += controller->GetLEDCount();
    }
    facts.name = facts.row->data(0, TitleRole).toString();
    if(facts.name == QStringLiteral("默认") || facts.name == QLatin1String("Default"))
    {
        facts.name = tr("默认组");
    }
    return facts;
}

// Tries four cases in order and stops at the first that fits: a service notice without devices, a
// selected group, a focused device, nothing connected. With both a group and a focus, the header
// describes the group.
void KervaniDashboard::UpdateDeviceHeader()
{
    auto set_texts = [this](const QString& kind, const QString& name, const QString& source) {
        for(auto [label, text] : { std::pair{ wait_label, kind }, std::pair{ device_name_label, name },
                                   std::pair{ effect_source_label, source } })
        {
            if(label != nullptr)
            {
                label->setText(text);
            }
        }
    };

    // Without devices while the lighting service is away or silent, the
    // header says so rather than that no device is connected.
    if(!service_notice.isEmpty() && all_controllers.empty())
    {
        set_texts(service_notice, tr("灯控服务"), QString());
        if(preview_canvas != nullptr)
        {
            preview_canvas->SetEffect(nullptr, current_effect, current_color, {});
        }
        return;
    }

    const HeaderGroup facts = SelectedHeaderGroup();
    if(QTreeWidgetItem* group = facts.row)
    {
        const auto     devices = static_cast<qlonglong>(facts.devices.size());
        RGBController* first   = facts.devices.empty() ? nullptr : facts.devices.front();
        const QString  kind    = PluralForms(TranslateUiText(QStringLiteral("%1 台设备 · %2 个区域 · %3 颗 LED")),
                                             { devices, static_cast<qlonglong>(facts.zones), static_cast<qlonglong>(facts.leds) })
                                 .arg(devices)
                                 .arg(facts.zones)
                                 .arg(facts.leds);
        set_texts(kind, facts.name, tr("组灯效由软件统一运行"));
        // The counts cover the whole group, but the preview draws its first device.
        if(preview_canvas != nullptr && first != nullptr)
        {
            QString effect = group->data(0, EffectRole).toString();
            if(effect.isEmpty())
            {
                effect = PreviewEffectName();
            }
            preview_canvas->SetEffect(first, effect, PreviewColor(), PreviewColors(), RunningSoftwareEffect(first));
        }
        else if(preview_canvas != nullptr)
        {
            // An empty group runs nothing yet.
            preview_canvas->SetEffect(nullptr, current_effect, current_color, {});
        }
        return;
    }

    // The pointer is compared with the current list before it is used, so a focus that has left
    // the list falls through to the text for no device.
    if(focused_controller != nullptr && ContainsPointer(all_controllers, focused_controller))
    {
        const QString kind = IsKervaniDevice(focused_controller) ? tr("凯瓦尼主板") : tr("兼容设备");
        const auto zones = static_cast<qlonglong>(focused_controller->GetZoneCount());
        const auto leds  = static_cast<qlonglong>(focused_controller->GetLEDCount());
        // The -1 holds the place of %1, which is the kind text and not a count, so zones and LEDs
        // line up with %2 and %3.
        set_texts(PluralForms(TranslateUiText(QStringLiteral("%1 · %2 个区域 · %3 颗 LED")), { -1, zones, leds })
                      .arg(kind)
                      .arg(static_cast<qulonglong>(focused_controller->GetZoneCount()))
                      .arg(static_cast<qulonglong>(focused_controller->GetLEDCount())),
                  DeviceDisplayName(focused_controller), advanced_view ? SoftwareSourceText() : HardwareSourceText());
        if(preview_canvas != nullptr)
        {
            preview_canvas->SetEffect(focused_controller, PreviewEffectName(), PreviewColor(), PreviewColors(),
                                  RunningSoftwareEffect(focused_controller));
        }
        return;
    }

    set_texts(tr("连接 ARGB 控制器后在这里控制"), tr("未检测到设备"), tr("等待设备"));
    if(preview_canvas != nullptr)
    {
        preview_canvas->SetEffect(nullptr, current_effect, current_color, {});
    }
}

void KervaniDashboard::SetServiceNotice(const QString& text)
{
    // Stored first, as UpdateDeviceHeader() reads it. With devices present the header ignores the
    // notice and just the canvas gets it.
    service_notice = text;
    if(preview_canvas != nullptr)
    {
        preview_canvas->SetNotice(text);
    }
    UpdateDeviceHeader();
}

void KervaniDashboard::SetMusicSettingsMixed(bool mixed)
{
    if(music_settings_mixed == mixed)
    {
        return;
    }
    music_settings_mixed = mixed;
    // The music panel's target line shows whether the settings differ.
    RefreshMusicPanel();
}

// The colour row and the cards are drawn from members that LoadFocusedDeviceEffect() fills, so it
// has to run first.
void KervaniDashboard::OnFocusedDeviceChanged()
{
    LoadFocusedDeviceEffect();
    ShowLoadedColors();
    RebuildEffectCards();
    if(center_stack != nullptr && center_stack->currentWidget() == canvas_page)
    {
        ApplyCanvasConfig();
    }
}
