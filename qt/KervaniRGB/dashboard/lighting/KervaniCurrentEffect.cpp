// The current effect: what the effects panel edits, what the previews show
// and the status texts of the panel.
#include "KervaniDashboard.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include "ColorWheel.h"
#include "KervaniBridge.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDashboardTheme.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectCards.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniLanguage.h"
#include "KervaniSwatchButton.h"
#include "RGBController.h"

namespace
{

const char* const PENDING_STYLE   = "color:#B9A7CF; font-size:11px;";
const char* const SYNCED_STYLE    = "color:#59E3A7; font-size:11px;";
const char* const DETECTING_STYLE = "color:#E6B85C; font-size:11px;";

// Effects whose speed means nothing: the speed row is hidden for them.
bool HasNoSpeed(const QString& name)
{
    return IsOneOf(name, { "Static", "Off", "Direct" });
}

// The colours of a device in Direct mode (a static frame written to it),
// sampled to the 36 LEDs of the preview strip; empty in another mode or dark.
std::vector<QColor> DirectLedColors(RGBController* device)
{
    constexpr std::size_t STRIP = 36;
    std::vector<QColor>   colors;
    const int             mode  = device->GetActiveMode();
    const std::size_t     count = device->GetLEDCount();
    if(mode < 0 || mode != FindDirectMode(device) || count == 0)
    {
        return colors;
    }
    bool lit = false;
    for(std::size_t i = 0; i < STRIP; i++)
    {
        const QColor c = FromDeviceColor(device->GetColor(static_cast<uint32_t>(i * count / STRIP)));
        lit            = lit || c.rgb() != qRgb(0, 0, 0);
        colors.push_back(c);
    }
    if(!lit)
    {
        colors.clear();
    }
    return colors;
}

QString CountText(int count, int slot_count)
{
    return KervaniDashboard::tr("颜色 %1/%2").arg(count).arg(slot_count);
}

// Two colour lists alike, the one perhaps turned: a group's devices each run
// the group's colours from their own LED offset.
bool SameColorsTurned(const std::vector<QColor>& a, const std::vector<QColor>& b)
{
    if(a.size() != b.size())
    {
        return false;
    }
    const std::size_t n = a.size();
    for(std::size_t turn = 0; turn < std::max<std::size_t>(n, 1); turn++)
    {
        bool same = true;
        for(std::size_t i = 0; i < n && same; i++)
        {
            same = a[(i + turn) % n].rgb() == b[i].rgb();
        }
        if(same)
        {
            return true;
        }
    }
    return false;
}

std::vector<QColor> FirstColors(std::vector<QColor> colors, int count)
{
    if(colors.size() > static_cast<std::size_t>(count))
    {
        colors.resize(static_cast<std::size_t>(count));
    }
    return colors;
}

} // namespace

void KervaniDashboard::SetCurrentEffect(const QString& name, const QColor& color, int new_brightness, int new_speed,
                                        int new_direction, const std::vector<QColor>& colors)
{
    if(selection_timer != nullptr)
    {
        selection_timer->stop();
    }
    current_effect = name;
    current_color  = color;
    // Only the exact name opens the advanced view.
    SetEffectView(name == QLatin1String("Music"), false);
    brightness = std::clamp(new_brightness, 0, 100);
    speed      = std::clamp(new_speed, 0, 100);
    direction  = new_direction;

    current_colors = colors;
    if(current_colors.empty())
    {
        if(name.compare(QLatin1String("Static"), Qt::CaseInsensitive) == 0 && !last_custom_colors.empty())
        {
            current_colors = last_custom_colors;
        }
        else
        {
            current_colors = DefaultEffectColors(name, std::max(1, EffectColorCount()));
        }
        if(current_colors.empty())
        {
            current_colors.push_back(current_color);
        }
        current_color = current_colors.front();
    }
    selected_color_index = 0;

    if(brightness_slider != nullptr)
    {
        const QSignalBlocker blocker(brightness_slider);
        brightness_slider->setValue(brightness);
    }
    if(speed_slider != nullptr)
    {
        const QSignalBlocker blocker(speed_slider);
        speed_slider->setValue(speed);
    }
    UpdateSpeedRowVisibility(name);
    ShowCurrentColorOnWheel();
    if(direction_group != nullptr)
    {
        if(QAbstractButton* button = direction_group->button(direction))
        {
            button->setChecked(true);
        }
    }

    RebuildEffectCards();
    RebuildColorList();
    UpdateColorInfo();
    // The canvas shows the new effect now, not at its next tick.
    RefreshCanvasFrame();
    UpdateCurrentEffectLabel();
    UpdateDeviceHeader();
    UpdateDeviceTreeStatus();
}

void KervaniDashboard::ShowCurrentColorOnWheel()
{
    if(color_wheel != nullptr)
    {
        const QSignalBlocker blocker(color_wheel);
        color_wheel->setColor(current_color);
    }
}

void KervaniDashboard::SetSelectedColor(const QColor& color, bool from_wheel)
{
    if(!color.isValid())
    {
        return;
    }
    current_color = color;
    if(current_colors.empty())
    {
        current_colors.push_back(color);
        selected_color_index = 0;
    }
    selected_color_index = std::clamp(selected_color_index, 0, static_cast<int>(current_colors.size()) - 1);
    current_colors[static_cast<std::size_t>(selected_color_index)] = color;

    if(!from_wheel)
    {
        ShowCurrentColorOnWheel();
    }
    for(int i = 0; i < color_swatches.size(); i++)
    {
        SwatchButton* swatch = color_swatches[i];
        if(static_cast<std::size_t>(i) < current_colors.size())
        {
            swatch->color = current_colors[static_cast<std::size_t>(i)];
        }
        swatch->selected = i == selected_color_index;
        swatch->update();
    }
    UpdateColorInfo();
    MarkEffectPending();
}

void KervaniDashboard::RebuildColorList()
{
    if(color_slot_row == nullptr)
    {
        return;
    }
    while(QLayoutItem* item = color_slot_row->takeAt(0))
    {
        if(QWidget* widget = item->widget())
        {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    color_swatches.clear();

    const int slot_count = EffectColorCount();
    if(slot_count <= 0)
    {
        UpdateColorCountLabel();
        color_slot_row->addStretch();
        return;
    }
    if(current_colors.empty())
    {
        current_colors.push_back(current_color);
    }
    if(current_colors.size() > static_cast<std::size_t>(slot_count))
    {
        current_colors.resize(static_cast<std::size_t>(slot_count));
    }
    const int count      = static_cast<int>(current_colors.size());
    selected_color_index = std::clamp(selected_color_index, 0, count - 1);

    QWidget* row_parent = color_slot_row->parentWidget();
    auto*    remove     = new QPushButton(QString(QChar(0x2212)), row_parent);
    remove->setObjectName(QStringLiteral("colorDeleteButton"));
    remove->setFixedSize(30, 30);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setToolTip(tr("删除最后添加的颜色"));
    remove->setEnabled(count > 1);
    remove->setStyleSheet(ColorDeleteButtonStyleSheet(light_theme));
    connect(remove, &QPushButton::clicked, this, [this]() {
        if(current_colors.size() < 2)
        {
            return;
        }
        current_colors.pop_back();
        selected_color_index = std::clamp(selected_color_index, 0, static_cast<int>(current_colors.size()) - 1);
        current_color        = current_colors[static_cast<std::size_t>(selected_color_index)];
        SetSelectedColor(current_color, false);
        RebuildColorList();
        MarkEffectPending();
    });
    color_slot_row->addWidget(remove);

    for(int i = 0; i < count; i++)
    {
        auto* swatch = new SwatchButton(row_parent);
        swatch->setToolTip(tr("点击选择颜色"));
        swatch->light_theme = light_theme;
        swatch->color       = current_colors[static_cast<std::size_t>(i)];
        swatch->selected    = i == selected_color_index;
        // The slot's colour is read at the click: the wheel may have changed it since.
        connect(swatch, &QPushButton::clicked, this, [this, i]() {
            if(static_cast<std::size_t>(i) >= current_colors.size())
            {
                return;
            }
            selected_color_index = i;
            SetSelectedColor(current_colors[static_cast<std::size_t>(i)], false);
            RebuildColorList();
        });
        color_slot_row->addWidget(swatch);
        color_swatches.append(swatch);
    }

    if(count < slot_count)
    {
        auto* add = new QPushButton(QStringLiteral("+"), row_parent);
        add->setObjectName(QStringLiteral("secondaryButton"));
        add->setFixedSize(34, 34);
        add->setCursor(Qt::PointingHandCursor);
        add->setToolTip(tr("添加颜色槽"));
        connect(add, &QPushButton::clicked, this, [this]() {
            if(current_colors.size() >= static_cast<std::size_t>(std::max(1, EffectColorCount())))
            {
                return;
            }
            current_colors.push_back(current_color);
            selected_color_index = static_cast<int>(current_colors.size()) - 1;
            RebuildColorList();
            UpdateColorInfo();
            MarkEffectPending();
        });
        color_slot_row->addWidget(add);
    }
    color_slot_row->addStretch();
    UpdateColorCountLabel();
}

void KervaniDashboard::UpdateColorCountLabel()
{
    if(color_count_label != nullptr)
    {
        const int slot_count = EffectColorCount();
        color_count_label->setText(slot_count < 1 ? CountText(0, 0) : CountText(static_cast<int>(current_colors.size()), slot_count));
    }
}

void KervaniDashboard::UpdateColorInfo()
{
    if(hex_edit != nullptr)
    {
        const QSignalBlocker blocker(hex_edit);
        hex_edit->setText(current_color.name(QColor::HexRgb).toUpper());
    }
    if(rgb_spin_boxes[0] != nullptr && rgb_spin_boxes[1] != nullptr && rgb_spin_boxes[2] != nullptr)
    {
        const int components[3] = { current_color.red(), current_color.green(), current_color.blue() };
        for(int i = 0; i < 3; i++)
        {
            const QSignalBlocker blocker(rgb_spin_boxes[i]);
            rgb_spin_boxes[i]->setValue(components[i]);
        }
    }
    UpdateColorCountLabel();
}

void KervaniDashboard::UpdateSpeedRowVisibility(const QString& name)
{
    const bool shown = !HasNoSpeed(name);
    for(QWidget* widget : { static_cast<QWidget*>(speed_title_label), static_cast<QWidget*>(speed_slider),
                            static_cast<QWidget*>(speed_value_label) })
    {
        if(widget != nullptr)
        {
            widget->setVisible(shown);
        }
    }
}

void KervaniDashboard::ShowColorAreaForEffect()
{
    music_mode           = false;
    video_mode           = false;
    const bool temperature = current_effect.compare(QLatin1String("Temperature"), Qt::CaseInsensitive) == 0;
    if(temperature_box != nullptr)
    {
        temperature_box->setVisible(temperature);
    }
    for(QWidget* widget : { normal_color_area, static_cast<QWidget*>(color_wheel) })
    {
        if(widget != nullptr)
        {
            widget->setVisible(!temperature);
        }
    }
    if(side_stack != nullptr && effects_container != nullptr)
    {
        side_stack->setCurrentWidget(effects_container);
    }
}

const KervaniDashboard::LedGroup* KervaniDashboard::AppliedLedGroup() const
{
    if(!HasSelectedLedGroup())
    {
        return nullptr;
    }
    const int index = bound_led_groups.selected;
    if(index < 0 || index >= bound_led_groups.groups.size())
    {
        return nullptr;
    }
    const LedGroup& group = bound_led_groups.groups[index];
    return group.applied ? &group : nullptr;
}

const EffectRouterDeviceState* KervaniDashboard::RunningSoftwareEffect(RGBController* device) const
{
    if(device == nullptr || MusicDrives(device) || screen_effect_running || IsCanvasEnabled()
       || AppliedLedGroup() != nullptr)
    {
        return nullptr;
    }
    return KervaniEffectRouter::Instance()->State(device);
}

bool KervaniDashboard::DeviceModeShown() const
{
    return focused_controller != nullptr && !MusicDrives(focused_controller) && !screen_effect_running
        && !IsCanvasEnabled();
}

QColor KervaniDashboard::PreviewColor() const
{
    if(const LedGroup* group = AppliedLedGroup())
    {
        return group->active_color;
    }
    if(DeviceModeShown())
    {
        const std::vector<QColor> direct = DirectLedColors(focused_controller);
        return direct.empty() ? ModeFirstColor(focused_controller, focused_controller->GetActiveMode()) : direct.front();
    }
    return current_color.isValid() ? current_color : QColor(255, 255, 255);
}

std::vector<QColor> KervaniDashboard::PreviewColors() const
{
    if(const LedGroup* group = AppliedLedGroup())
    {
        return { group->active_color };
    }
    std::vector<QColor> colors;
    if(DeviceModeShown())
    {
        colors = DirectLedColors(focused_controller);
    }
    if(DeviceModeShown() && colors.empty())
    {
        const int mode = focused_controller->GetActiveMode();
        if(mode >= 0)
        {
            const auto  index = static_cast<uint32_t>(mode);
            std::size_t count = focused_controller->GetModeColorsCount(index);
            for(std::size_t i = 0; i < count; i++)
            {
                colors.push_back(FromDeviceColor(focused_controller->GetModeColor(index, static_cast<uint32_t>(i))));
            }
        }
    }
    if(colors.empty())
    {
        colors.push_back(PreviewColor());
    }
    return colors;
}

QString KervaniDashboard::PreviewEffectName() const
{
    if(MusicOnSelection())
    {
        return QStringLiteral("Music");
    }
    if(screen_effect_running)
    {
        return QStringLiteral("Video");
    }
    if(IsCanvasEnabled())
    {
        return QStringLiteral("Canvas");
    }
    if(const LedGroup* group = AppliedLedGroup())
    {
        return group->active_mode;
    }
    if(focused_controller != nullptr)
    {
        if(const EffectRouterDeviceState* running = RunningSoftwareEffect(focused_controller))
        {
            return running->effect;
        }
        const QString mode = ActiveModeName(focused_controller);
        if(!mode.isEmpty() && !IsOneOf(mode, { "Direct", "Off" }))
        {
            return mode;
        }
        // A static frame written in Direct mode.
        if(mode == QLatin1String("Direct") && DeviceModeShown() && !DirectLedColors(focused_controller).empty())
        {
            return QStringLiteral("Static");
        }
    }
    return current_effect.isEmpty() ? QStringLiteral("Static") : current_effect;
}

void KervaniDashboard::RefreshEffectPreview()
{
    if(selection_timer != nullptr)
    {
        selection_timer->stop();
    }
    UpdateDeviceHeader();
    RebuildDeviceRail();
    UpdateCurrentEffectLabel();
    if(preview_canvas != nullptr && !advanced_view)
    {
        preview_canvas->SetEffect(PreviewController(), PreviewEffectName(), PreviewColor(), PreviewColors(),
                                  RunningSoftwareEffect(PreviewController()));
    }
    // The line says the selection runs what is shown, in the colour that says so.
    ShowSyncedSelection();
    FollowSelectionInStatusLine();
}

RGBController* KervaniDashboard::PreviewController() const
{
    const bool selection_without_devices =
        device_tree != nullptr && !device_tree->selectedItems().isEmpty() && selected_controllers.empty();
    return selection_without_devices ? nullptr : focused_controller;
}

void KervaniDashboard::FollowSelectionInStatusLine()
{
    if(effect_status_label == nullptr)
    {
        return;
    }
    if(focused_controller != nullptr && PreviewController() == nullptr)
    {
        SetEffectStatus(EffectStatus::NoDevice, tr("●  连接设备后生效"));
    }
    else if(selection_synced || (LineComparable() && PanelRunsOnSelection()))
    {
        ShowSyncedSelection();
    }
    else if(effect_status == EffectStatus::NoDevice || effect_status == EffectStatus::Pending)
    {
        // The line counts the selection it waits for, one device or several.
        MarkEffectPending();
    }
}

void KervaniDashboard::UpdateCurrentEffectLabel()
{
    if(current_effect_label == nullptr)
    {
        return;
    }
    QString title;
    if(current_effect.isEmpty() || IsOneOf(current_effect, { "Music", "Video" }))
    {
        const LedGroup* group = AppliedLedGroup();
        if(music_running || screen_effect_running || IsCanvasEnabled())
        {
            title = EffectLabel(PreviewEffectName());
        }
        else if(!current_effect.isEmpty())
        {
            title = EffectLabel(current_effect);
        }
        else if(group != nullptr)
        {
            title = EffectLabel(group->active_mode);
        }
    }
    else
    {
        title = EffectLabel(current_effect);
    }
    current_effect_label->setText(title.isEmpty() ? tr("当前选择灯效：未应用") : tr("当前选择灯效：%1").arg(title));
}

void KervaniDashboard::MarkEffectPending()
{
    // Whatever waits shows the grey dot, also after a synced line.
    selection_synced = false;
    if(focused_controller == nullptr || current_effect.isEmpty())
    {
        SetEffectStatus(EffectStatus::NoDevice, tr("●  连接设备后生效"));
    }
    else if(selected_controllers.size() <= 1)
    {
        SetEffectStatus(EffectStatus::Pending, tr("●  待应用"));
    }
    else
    {
        SetEffectStatus(EffectStatus::Pending, tr("●  待应用（多选）"));
    }
}

QString KervaniDashboard::SyncedTargetText() const
{
    if(OnlyGroupsSelected() && selected_controllers.size() > 1)
    {
        return tr("●  已同步到所选设备（%1 台）").arg(selected_controllers.size());
    }
    if(focused_controller != nullptr)
    {
        return tr("●  已同步到 %1").arg(DeviceDisplayName(focused_controller));
    }
    return tr("●  已同步到主板");
}

void KervaniDashboard::SetEffectStatus(EffectStatus status, const QString& text)
{
    // Until the first detection pass ends, the devices listed so far are not
    // all there is: what waits says that detection still runs.
    if(detecting && (status == EffectStatus::NoDevice || status == EffectStatus::Pending))
    {
        status = EffectStatus::Detecting;
    }
    effect_status = status;
    if(status == EffectStatus::Running || status == EffectStatus::SwitchedOff)
    {
        selection_synced = status == EffectStatus::Running;
    }
    if(effect_status_label != nullptr)
    {
        const char* style = status == EffectStatus::Running     ? SYNCED_STYLE
                          : status == EffectStatus::Detecting ? DETECTING_STYLE
                                                              : PENDING_STYLE;
        effect_status_label->setText(status == EffectStatus::Detecting ? tr("●  正在检测设备...") : text);
        effect_status_label->setStyleSheet(QString::fromLatin1(style));
    }
    if(preview_canvas != nullptr)
    {
        preview_canvas->SetStatus(status);
    }
}

void KervaniDashboard::SetDetecting(bool running)
{
    if(detecting == running)
    {
        return;
    }
    detecting = running;
    UpdateCardsTakePicks();
    if(running)
    {
        SetEffectStatus(EffectStatus::Detecting, QString());
    }
    else if(effect_status == EffectStatus::Detecting)
    {
        MarkEffectPending();
    }
}

void KervaniDashboard::SetAwaitingRestore(bool waiting)
{
    if(awaiting_restore != waiting)
    {
        awaiting_restore = waiting;
        UpdateCardsTakePicks();
    }
}

void KervaniDashboard::UpdateCardsTakePicks()
{
    // The cards take no pick until the devices are there and run what they
    // ran: dimmed, they say so.
    const bool refused = detecting || awaiting_restore;
    if(effect_card_content == nullptr || effect_card_content->testAttribute(Qt::WA_Disabled) == refused)
    {
        return;
    }
    effect_card_content->setEnabled(!refused);
    auto* dim = refused ? new QGraphicsOpacityEffect(effect_card_content) : nullptr;
    if(dim != nullptr)
    {
        dim->setOpacity(0.45);
    }
    effect_card_content->setGraphicsEffect(dim);
}

QString KervaniDashboard::SyncedSelectionText(std::size_t synced, std::size_t off) const
{
    if(off == 0)
    {
        return SyncedTargetText();
    }
    if(synced == 0)
    {
        return PluralForms(tr("●  已记录（%1 台设备关闭，开启后恢复）"), { static_cast<qlonglong>(off) }).arg(off);
    }
    return tr("●  已同步 %1 台（另有 %2 台关闭，开启后恢复）").arg(synced).arg(off);
}

std::size_t KervaniDashboard::SelectedSwitchedOn() const
{
    return static_cast<std::size_t>(
        std::count_if(selected_controllers.begin(), selected_controllers.end(),
                      [this](RGBController* c) { return ContainsPointer(enabled_controllers, c); }));
}

void KervaniDashboard::ShowSyncedSelection(std::size_t synced, std::size_t off)
{
    const bool lit = off == 0 || synced > 0;
    // A panel that shows another effect than the selection runs is not synced.
    if(lit && LineComparable() && !PanelRunsOnSelection())
    {
        MarkEffectPending();
        return;
    }
    // Nothing of the selection is lit while every device of it is off.
    SetEffectStatus(lit ? EffectStatus::Running : EffectStatus::SwitchedOff, SyncedSelectionText(synced, off));
}

void KervaniDashboard::NoteDeviceRuns(RGBController* device, const QString& effect, const std::vector<QColor>& colors,
                                      int run_brightness, int run_speed, int run_direction)
{
    if(device == nullptr || effect.isEmpty())
    {
        return;
    }
    device_runs.insert(device, DeviceRun{ effect, colors, run_brightness, run_speed, run_direction });
}

const KervaniDashboard::DeviceRun* KervaniDashboard::RunOf(const RGBController* device) const
{
    const auto found = device_runs.constFind(device);
    return found != device_runs.constEnd() ? &*found : nullptr;
}

bool KervaniDashboard::RunsComparable() const
{
    return !music_running && LineComparable();
}

void KervaniDashboard::NoteMusicRuns(const std::vector<RGBController*>& devices)
{
    for(RGBController* device : devices)
    {
        NoteDeviceRuns(device, QStringLiteral("Music"), {}, 100, 50, 1);
    }
    FollowSelectionInStatusLine();
}

bool KervaniDashboard::LineComparable() const
{
    // While music runs, the music panel is compared with what the devices run too.
    const bool media_shown = music_running ? current_effect.compare(QLatin1String("Video"), Qt::CaseInsensitive) == 0
                                           : IsMediaEffect(current_effect);
    return !screen_effect_running && !IsCanvasEnabled() && AppliedLedGroup() == nullptr && !media_shown;
}

bool KervaniDashboard::PanelShows(const DeviceRun& run) const
{
    // The music's settings are its own panel's: the effect says it all.
    if(current_effect.compare(QLatin1String("Music"), Qt::CaseInsensitive) == 0)
    {
        return run.effect.compare(current_effect, Qt::CaseInsensitive) == 0;
    }
    if(run.effect.compare(current_effect, Qt::CaseInsensitive) != 0 || run.brightness != brightness)
    {
        return false;
    }
    // Speed and direction mean nothing to a still effect.
    if(!HasNoSpeed(current_effect) && (run.speed != speed || run.direction != direction))
    {
        return false;
    }
    const int slot_count = EffectColorCount();
    return slot_count <= 0
        || SameColorsTurned(FirstColors(run.colors, slot_count), FirstColors(CurrentColors(), slot_count));
}

bool KervaniDashboard::PanelRunsOnSelection() const
{
    bool any = false;
    for(RGBController* device : selected_controllers)
    {
        if(!ContainsPointer(enabled_controllers, device))
        {
            continue;
        }
        const auto found = device_runs.constFind(device);
        if(found == device_runs.constEnd() || !PanelShows(*found))
        {
            return false;
        }
        any = true;
    }
    return any;
}

void KervaniDashboard::ShowSelectionSyncState()
{
    if(LineComparable() && PanelRunsOnSelection())
    {
        ShowSyncedSelection();
    }
    else
    {
        MarkEffectPending();
    }
}

void KervaniDashboard::LoadDeviceRun(const DeviceRun& run)
{
    // The card's own spelling of the effect, so that its card is checked.
    QString name = run.effect;
    for(const EffectDisplayText& entry : SoftwareEffectList())
    {
        if(entry.name.compare(run.effect, Qt::CaseInsensitive) == 0)
        {
            name = entry.name;
        }
    }
    current_effect = name;
    brightness     = std::clamp(run.brightness, 0, 100);
    speed          = std::clamp(run.speed, 0, 100);
    direction      = run.direction;
    current_colors = run.colors;
    if(current_colors.empty())
    {
        current_colors.push_back(QColor(255, 255, 255));
    }
    current_color        = current_colors.front();
    selected_color_index = 0;
}

bool KervaniDashboard::ShowWhatFocusedDeviceRuns()
{
    const auto found = focused_controller != nullptr ? device_runs.constFind(focused_controller) : device_runs.constEnd();
    if(found == device_runs.constEnd() || !RunsComparable())
    {
        return false;
    }
    LoadDeviceRun(*found);
    ShowLoadedSettings();
    ShowLoadedColors();
    RebuildEffectCards();
    return true;
}

void KervaniDashboard::ShowSyncedSelection()
{
    const std::size_t on = SelectedSwitchedOn();
    ShowSyncedSelection(on, selected_controllers.size() - on);
}

void KervaniDashboard::ShowSyncedTarget()
{
    SetEffectStatus(EffectStatus::Running, SyncedTargetText());
}

void KervaniDashboard::ApplyPendingEffect(bool)
{
    // The apply button always applies, also while music runs.
    ApplySelectionAfterDelay(true);
}

void KervaniDashboard::ApplySelectionAfterDelay(bool explicit_apply)
{
    CollectSelectedControllers();
    if(focused_controller == nullptr || current_effect.isEmpty() || (!explicit_apply && music_running))
    {
        return;
    }
    ShowSyncedTarget();
    emit ApplyRequested(true);
}
