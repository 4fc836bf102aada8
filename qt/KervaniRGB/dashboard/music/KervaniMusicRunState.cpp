// What the music panel shows of the running music engine, the target text and
// the switch to the music panel.
#include "KervaniDashboard.h"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "KervaniDashboardPreviews.h"
#include "KervaniLanguage.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

// Skips a null label, so engine reports may arrive before the panel is built.
void SetText(QLabel* label, const QString& text)
{
    if(label != nullptr)
    {
        label->setText(text);
    }
}

} // namespace

// Takes over the engine's new state and brings cards, spectrum, labels and preview in line with
// it. It only shows the state; starting or stopping the engine is not done here.
void KervaniDashboard::UpdateMusicUiState(bool running)
{
    LOG_INFO("[MusicVerify] ui state: running=%d selected_mode=%s level=%d beat=%d canvas=%d groups=%d", running ? 1 : 0,
             qUtf8Printable(current_effect), music_level, music_beat, IsCanvasEnabled() ? 1 : 0,
             static_cast<int>(bound_led_groups.groups.size()));
    // Must be set before the branches below, because MusicOnSelection reads it. With the old
    // value, a start would not turn the page to music.
    music_running = running;
    if(!running)
    {
        // Level and beat belong to a running engine, so a stop clears them; the level label
        // follows at the end of the method.
        music_level = 0;
        music_beat  = 0;
    }
    else if(MusicOnSelection())
    {
        // Music that plays elsewhere leaves the selection's page as it is.
        current_effect = QStringLiteral("Music");
        music_mode     = true;
        video_mode     = false;
        SetEffectView(true, false);
        if(music_card != nullptr)
        {
            music_card->setChecked(true);
            if(video_card != nullptr)
            {
                video_card->setChecked(false);
            }
        }
    }
    // The cast gives null both for a missing preview and for a widget of another type, so one test
    // covers the two cases.
    if(auto* spectrum = qobject_cast<MusicSpectrumCanvas*>(music_spectrum_preview))
    {
        spectrum->running = running;
        spectrum->update();
    }
    if(music_ui.start_button != nullptr)
    {
        music_ui.start_button->setText(tr("应用灯效"));
    }
    SetText(music_ui.hint_label, running ? SyncedTargetText() : tr("●  待应用"));
    UpdateMusicTargetText();
    if(running)
    {
        SetEffectView(advanced_view, false);
        RefreshEffectPreview();
    }
    else
    {
        SetText(music_ui.state_label, tr("未启动"));
        RefreshEffectView();
    }
    RefreshZonePage();
    if(!running)
    {
        SetText(music_ui.level_label, tr("输入电平：--"));
    }
}

// An empty list stands for "all devices": MusicDrives and MusicOnSelection both read it that way.
void KervaniDashboard::SetMusicDevices(const std::vector<RGBController*>& devices)
{
    music_devices = devices;
}

bool KervaniDashboard::MusicDrives(const RGBController* device) const
{
    return music_running && (music_devices.empty() || ContainsPointer(music_devices, device));
}

bool KervaniDashboard::MusicOnSelection() const
{
    // Without a device list or a selection there is nothing to compare, so running music counts as
    // playing on the selection. The same return gives false when music is stopped.
    if(!music_running || music_devices.empty() || selected_controllers.empty())
    {
        return music_running;
    }
    return std::any_of(selected_controllers.begin(), selected_controllers.end(),
                       [this](const RGBController* device) { return ContainsPointer(music_devices, device); });
}

void KervaniDashboard::SetMusicLevel(int percent)
{
    music_level = std::clamp(percent, 0, 100);
    if(auto* spectrum = qobject_cast<MusicSpectrumCanvas*>(music_spectrum_preview))
    {
        spectrum->level = music_level;
    }
    SetText(music_ui.level_label, tr("输入电平：%1%").arg(percent));
}

void KervaniDashboard::SetMusicBeat(int beat_index)
{
    // A negative index is stored as 0, the value a stop also leaves.
    music_beat = std::max(beat_index, 0);
}

void KervaniDashboard::SetMusicEngineStatus(const QString& status)
{
    SetText(music_ui.state_label, status);
}

void KervaniDashboard::SetMusicHintText(const QString& text)
{
    SetText(music_ui.hint_label, text);
}

void KervaniDashboard::RefreshMusicPanel()
{
    UpdateMusicTargetText();
}

// Music and video mode exclude each other, so both flags change together. The panel and preview
// pages switch only if they exist, but the request for the music configuration goes out in any
// case.
void KervaniDashboard::ShowMusicPanel()
{
    music_mode = true;
    video_mode = false;
    UpdateMusicTargetText();
    if(side_stack != nullptr && music_panel != nullptr)
    {
        side_stack->setCurrentWidget(music_panel);
    }
    if(advanced_view && preview_stack != nullptr && music_spectrum_preview != nullptr)
    {
        preview_stack->setCurrentWidget(music_spectrum_preview);
    }
    emit MusicConfigRequested();
}

// Builds the target text from the current selection, so it has to run again after a change of
// selection, canvas, group or region switch.
void KervaniDashboard::UpdateMusicTargetText()
{
    if(music_ui.target_label == nullptr)
    {
        return;
    }
    const QString     title = SelectionTitle();
    const std::size_t n     = TargetControllers(false).size();
    if(n == 0)
    {
        music_ui.target_label->setText(tr("应用目标：%1\n范围：—").arg(title));
        return;
    }
    if(n > 1)
    {
        // The list given to PluralForms has one entry for each placeholder: -1 for the title,
        // which is text, and the count for the number of devices.
        music_ui.target_label->setText(
            music_settings_mixed ? tr("应用目标：%1\n范围：整机（选中范围内设置不一致，点应用将统一覆盖）").arg(title)
                                 : PluralForms(tr("应用目标：%1\n范围：整机（%2 台设备）"), { -1, static_cast<qlonglong>(n) }).arg(title, QString::number(n)));
        return;
    }

    const qulonglong leds = focused_controller != nullptr ? focused_controller->GetLEDCount() : 0;
    QString          range;
    // For a single device the first match decides: region switch off, then canvas, then selected
    // group, then the whole device. A canvas that is on therefore hides a selected group here.
    if(music_ui.region_switch != nullptr && !music_ui.region_switch->isChecked())
    {
        range = leds == 0 ? tr("整机（区域设置已关闭）") : PluralForms(tr("整机（%1 颗灯珠，区域设置已关闭）"), { static_cast<qlonglong>(leds) }).arg(leds);
    }
    else if(IsCanvasEnabled())
    {
        range = tr("灯效画布");
    }
    else if(HasSelectedLedGroup())
    {
        const LedGroup& group = bound_led_groups.groups[bound_led_groups.selected];
        // Groups are counted from 0 inside and from 1 on screen, so index 0 reads as group 1.
        range = tr("分组 %1（LED %2–%3）").arg(bound_led_groups.selected + 1).arg(group.start).arg(group.end);
    }
    else
    {
        range = leds == 0 ? tr("整机") : PluralForms(tr("整机（%1 颗灯珠）"), { static_cast<qlonglong>(leds) }).arg(leds);
    }
    // The two-argument form fills both places in one pass, so a "%2" inside a device title stays
    // as it is.
    music_ui.target_label->setText(tr("应用目标：%1\n范围：%2").arg(title, range));
}
