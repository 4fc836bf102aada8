// How the music panel's controls edit the dashboard's music options: loading,
// reading back, committing, the colour lists and the sections shown.
#include "KervaniDashboard.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "KervaniColorDialog.h"
#include "KervaniMusicEngine.h"

namespace
{

// Moves the music options between music_options and the panel's controls. SetMusicOptions loads
// the controls with their signals blocked; a user's change runs through the slots made in
// ConnectMusicPanel to CommitMusicOptions, which reads the controls back over music_options and
// emits MusicOptionsChanged. The fixed colour and the colour list are not read back from a
// control, so their handlers write them into music_options first. The swatch methods draw from
// that list, hence the order of steps: change the list, rebuild, commit.
constexpr int MAX_CUSTOM_COLORS  = 8;
constexpr int HUE_STEP_DEGREES   = 67;
constexpr int NEW_COLOR_SAT      = 220;
constexpr int NEW_COLOR_VALUE    = 255;
constexpr int PRESET_SWATCH_SIZE = 16;
constexpr int CUSTOM_SWATCH_SIZE = 26;
// Above this weighted sum (299 R + 587 G + 114 B) a colour takes dark text.
constexpr int LIGHT_COLOR_WEIGHT = 150000;

const char* const LIGHT_COUNT_BUTTON_STYLE =
    "QPushButton{background:#F6FBFF;border:1px solid #D7E5F2;border-radius:7px; color:#315B7A;font-size:14px;"
    "font-weight:600;padding:0;}QPushButton:hover{border-color:#9BC8EC;background:#EAF4FF;}"
    "QPushButton:pressed{background:#DCEAF7;}QPushButton:disabled{background:#F1F7FC;border-color:#E1EBF5;"
    "color:#A9BCCD;}";
const char* const DARK_COUNT_BUTTON_STYLE =
    "QPushButton{background:#1B1129;border:1px solid #2A1B3D;border-radius:7px; color:#BBA8D6;font-size:14px;"
    "font-weight:600;padding:0;}QPushButton:hover{border-color:#5A3A7A;background:#241633;}"
    "QPushButton:pressed{background:#120B1D;}QPushButton:disabled{background:#150E22;border-color:#241633;"
    "color:#5C4A72;}";

// Takes every item out of a layout; widgets go with deferred deletion, so a
// swatch whose own click started the rebuild stays valid until the loop runs.
void ClearLayout(QLayout* layout)
{
    // The count is taken once and item 0 is removed each time, since the remaining items move down
    // by one.
    for(int left = layout->count(); left > 0; left--)
    {
        QLayoutItem* item = layout->takeAt(0);
        if(item == nullptr)
        {
            break;
        }
        if(QWidget* widget = item->widget())
        {
            // Until the deferred deletion runs the widget is still a child of its row, so without
            // hiding it would stay visible beside the new swatches.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over ownership of the item. Deleting it frees the layout's wrapper or a
        // stretch, but not the widget.
        delete item;
    }
}

void LoadSlider(QSlider* slider, QLabel* value_label, int value)
{
    if(slider == nullptr)
    {
        return;
    }
    // Without the blocker, loading one slider would commit the options while the other controls
    // still hold their old values.
    const QSignalBlocker blocker(slider);
    slider->setValue(std::clamp(value, slider->minimum(), slider->maximum()));
    if(value_label != nullptr)
    {
        // The label reads the slider back, so it shows the clamped number: a sensitivity of 500 on
        // the 20 to 300 slider shows 300%.
        value_label->setText(MusicPercentText(slider->value()));
    }
}

void LoadBox(QCheckBox* box, bool on)
{
    if(box == nullptr)
    {
        return;
    }
    const QSignalBlocker blocker(box);
    box->setChecked(on);
    // The blocked toggled signal would have updated the on/off label, so it is updated by hand.
    SyncMusicSwitchLabel(box);
}

void ReadSlider(const QSlider* slider, int& field)
{
    if(slider != nullptr)
    {
        field = slider->value();
    }
}

void ReadBox(const QCheckBox* box, bool& field)
{
    if(box != nullptr)
    {
        field = box->isChecked();
    }
}

void ReadCombo(const QComboBox* combo, QString& field)
{
    if(combo != nullptr)
    {
        // A combo with no current item gives an empty string, which replaces the field; a missing
        // combo leaves the field alone.
        field = combo->currentData().toString();
    }
}

void SetShown(QWidget* widget, bool shown)
{
    if(widget != nullptr)
    {
        widget->setVisible(shown);
    }
}

QWidget* RowOf(QSlider* slider)
{
    // Relies on MakeMusicSliderRow, which makes the row widget the slider's parent, so hiding the
    // parent hides name, slider and percentage together.
    return slider != nullptr ? slider->parentWidget() : nullptr;
}

} // namespace

bool KervaniDashboard::MusicRegionEnabled() const
{
    // A missing switch counts as on, the same rule UpdateMusicSectionVisibility uses.
    return music_ui.region_switch == nullptr || music_ui.region_switch->isChecked();
}

// Loads options from outside without emitting MusicOptionsChanged. The numbers are stored as
// given; a value beyond a slider's range is replaced by the clamped one at the next commit.
void KervaniDashboard::SetMusicOptions(const KervaniMusicOptions& options)
{
    KervaniMusicPanelWidgets& ui = music_ui;
    music_options                = options;
    std::vector<QColor>& colors  = music_options.custom_colors;

    if(ui.palette_combo != nullptr)
    {
        const QSignalBlocker blocker(ui.palette_combo);
        const int            index = ui.palette_combo->findData(options.palette);
        // An unknown palette falls back to the first entry and takes that entry's colours,
        // whatever list came with the options. The next commit then writes the first entry's id
        // into the palette field.
        if(index < 0)
        {
            ui.palette_combo->setCurrentIndex(0);
            colors = MusicPresetColors(ui.palette_combo->itemData(0).toString());
        }
        else
        {
            ui.palette_combo->setCurrentIndex(index);
            // Colours that came with a preset are kept; the preset's own are filled in just for an
            // empty list.
            if(options.palette.startsWith(QLatin1String("preset_")) && colors.empty())
            {
                colors = MusicPresetColors(options.palette);
            }
        }
    }
    if(ui.source_combo != nullptr)
    {
        const QSignalBlocker blocker(ui.source_combo);
        // An unknown source leaves the selection as it is, and the next commit stores that
        // selection.
        if(const int index = ui.source_combo->findData(options.source); index >= 0)
        {
            ui.source_combo->setCurrentIndex(index);
        }
    }

    LoadSlider(ui.brightness_min, ui.brightness_min_value, options.brightness_min);
    LoadSlider(ui.brightness_max, ui.brightness_max_value, options.brightness_max);
    LoadSlider(ui.saturation, ui.saturation_value, options.color_saturation);
    LoadSlider(ui.sensitivity, ui.sensitivity_value, options.sensitivity);
    LoadSlider(ui.noise_gate, ui.noise_gate_value, options.noise_gate);
    LoadSlider(ui.speed, ui.speed_value, options.speed);

    LoadBox(ui.volume_jump_box, options.volume_jump);
    LoadBox(ui.beat_box, options.beat_color_switch);
    LoadBox(ui.vu_meter_box, options.vu_meter);
    LoadBox(ui.region_switch, options.region_enabled);
    LoadBox(ui.color_switch, options.color_enabled);
    LoadBox(ui.color_dynamic_switch, options.color_dynamic_enabled);
    LoadBox(ui.brightness_switch, options.brightness_enabled);

    if(ui.switch_mode_combo != nullptr)
    {
        QString mode = options.switch_mode;
        // Options without a switch mode derive it from the beat flag: true selects "beat", false
        // selects "smooth".
        if(mode.isEmpty())
        {
            mode = options.beat_color_switch ? QStringLiteral("beat") : QStringLiteral("smooth");
        }
        const QSignalBlocker blocker(ui.switch_mode_combo);
        // findData gives -1 for an unknown mode, and max turns that into entry 0.
        ui.switch_mode_combo->setCurrentIndex(std::max(ui.switch_mode_combo->findData(mode), 0));
    }

    // Runs after the palette step, which may have filled the list, and before the swatches are
    // drawn from it.
    if(colors.empty())
    {
        colors = KervaniMusicOptions().custom_colors;
    }
    if(colors.size() > MAX_CUSTOM_COLORS)
    {
        colors.resize(MAX_CUSTOM_COLORS);
    }

    // The list has its final content here. The swatch rebuild shows the row of the current palette
    // even when colour is switched off, so the visibility update has to follow it to hide that row
    // again.
    UpdateMusicFixedColorButton();
    RebuildMusicPaletteSwatches();
    UpdateMusicSectionVisibility();
    UpdateMusicTargetText();
}

KervaniMusicOptions KervaniDashboard::CollectMusicOptions() const
{
    const KervaniMusicPanelWidgets& ui = music_ui;
    // Starting from a copy keeps what has no control to read, such as the fixed colour and the
    // colour list, and keeps the field of any widget that does not exist.
    KervaniMusicOptions             o  = music_options;
    ReadCombo(ui.source_combo, o.source);
    ReadCombo(ui.palette_combo, o.palette);
    ReadCombo(ui.switch_mode_combo, o.switch_mode);
    ReadSlider(ui.brightness_min, o.brightness_min);
    ReadSlider(ui.brightness_max, o.brightness_max);
    ReadSlider(ui.saturation, o.color_saturation);
    ReadSlider(ui.sensitivity, o.sensitivity);
    ReadSlider(ui.noise_gate, o.noise_gate);
    ReadSlider(ui.speed, o.speed);
    ReadBox(ui.volume_jump_box, o.volume_jump);
    ReadBox(ui.beat_box, o.beat_color_switch);
    ReadBox(ui.vu_meter_box, o.vu_meter);
    ReadBox(ui.region_switch, o.region_enabled);
    ReadBox(ui.color_switch, o.color_enabled);
    ReadBox(ui.color_dynamic_switch, o.color_dynamic_enabled);
    ReadBox(ui.brightness_switch, o.brightness_enabled);
    // The switch mode decides the beat flag, overriding what was read from the box above, so the
    // two fields agree in the result.
    o.beat_color_switch = o.switch_mode == QLatin1String("beat");
    return o;
}

void KervaniDashboard::CommitMusicOptions()
{
    // Stored before the signal goes out, so a slot that asks the dashboard for its state finds the
    // same options it was sent.
    music_options = CollectMusicOptions();
    UpdateMusicFixedColorButton();
    emit MusicOptionsChanged(music_options);
    if(IsCanvasEnabled())
    {
        RefreshCanvasFrame();
    }
}

// Uses the widgets without null checks, so it must run after BuildMusicPanel has made them. Run it
// once per panel: a second run would connect the slots twice and commit each change twice.
void KervaniDashboard::ConnectMusicPanel()
{
    KervaniMusicPanelWidgets& ui = music_ui;
    connect(ui.start_button, &QPushButton::clicked, this, &KervaniDashboard::MusicToggleRequested);
    connect(ui.source_combo, &QComboBox::currentIndexChanged, this, &KervaniDashboard::CommitMusicOptions);
    // The preset's colours go into the list before the rebuild, which draws from it. A choice for
    // which MusicPresetColors returns nothing keeps the list, so switching to "custom" starts from
    // the colours last in use.
    connect(ui.palette_combo, &QComboBox::currentIndexChanged, this, [this]() {
        if(std::vector<QColor> preset = MusicPresetColors(music_ui.palette_combo->currentData().toString());
           !preset.empty())
        {
            music_options.custom_colors = std::move(preset);
        }
        RebuildMusicPaletteSwatches();
        CommitMusicOptions();
    });
    connect(ui.switch_mode_combo, &QComboBox::currentIndexChanged, this, [this]() {
        {
            // The box's own toggled signal also commits, so it is blocked to get one commit per
            // change. The inner scope ends the block before the commit.
            const QSignalBlocker blocker(music_ui.beat_box);
            music_ui.beat_box->setChecked(music_ui.switch_mode_combo->currentData().toString() == QLatin1String("beat"));
        }
        CommitMusicOptions();
    });
    connect(ui.brightness_min, &QSlider::valueChanged, this, [this](int v) { OnMusicBrightnessSlider(true, v); });
    connect(ui.brightness_max, &QSlider::valueChanged, this, [this](int v) { OnMusicBrightnessSlider(false, v); });
    for(auto [slider, value_label] : { std::pair{ ui.sensitivity, ui.sensitivity_value },
                                       std::pair{ ui.noise_gate, ui.noise_gate_value },
                                       std::pair{ ui.speed, ui.speed_value },
                                       std::pair{ ui.saturation, ui.saturation_value } })
    {
        // The label is copied into the lambda under its own name. The pair lives just for one pass
        // of the loop, so a reference to it would dangle by the time the slider moves.
        connect(slider, &QSlider::valueChanged, this, [this, value_label = value_label](int v) {
            value_label->setText(MusicPercentText(v));
            CommitMusicOptions();
        });
    }
    for(QCheckBox* box : { ui.volume_jump_box, ui.vu_meter_box, ui.beat_box })
    {
        connect(box, &QCheckBox::toggled, this, &KervaniDashboard::CommitMusicOptions);
    }
    connect(ui.region_switch, &QCheckBox::toggled, this, [this]() {
        // The swatch rows and the target text depend on the switch itself, not on the committed
        // options, so they can be refreshed before the commit.
        UpdateMusicSectionVisibility();
        UpdateMusicTargetText();
        CommitMusicOptions();
    });
    for(QCheckBox* box : { ui.color_switch, ui.color_dynamic_switch, ui.brightness_switch })
    {
        connect(box, &QCheckBox::toggled, this, [this]() {
            UpdateMusicSectionVisibility();
            CommitMusicOptions();
        });
    }
    connect(ui.fixed_color_button, &QPushButton::clicked, this, [this]() {
        const QColor chosen =
            KervaniColorDialog::GetColor(this, music_options.color, tr("选择音乐固定颜色"), !light_theme);
        if(chosen.isValid())
        {
            music_options.color = chosen;
            UpdateMusicFixedColorButton();
            CommitMusicOptions();
        }
    });
    connect(ui.add_color_button, &QPushButton::clicked, this, &KervaniDashboard::AddMusicCustomColor);
    connect(ui.remove_color_button, &QPushButton::clicked, this, [this]() {
        // One colour has to remain. The remove button is disabled at that point too, and this
        // check holds for a click that arrives before the button is updated.
        if(music_options.custom_colors.size() < 2)
        {
            return;
        }
        music_options.custom_colors.pop_back();
        RebuildMusicCustomColorSwatches();
        CommitMusicOptions();
    });
}

void KervaniDashboard::OnMusicBrightnessSlider(bool minimum, int value)
{
    QSlider* other = minimum ? music_ui.brightness_max : music_ui.brightness_min;
    (minimum ? music_ui.brightness_min_value : music_ui.brightness_max_value)->setText(MusicPercentText(value));
    // The range never inverts: the other end follows (and commits itself).
    if(minimum ? other->value() < value : value < other->value())
    {
        // With a range of 30 to 60, dragging the minimum to 80 sets the maximum to 80. That calls
        // this method again for the maximum, where 80 < 80 is false, so it stops there and commits
        // 80 to 80. The outer call then commits once more, so listeners get two signals for one
        // move.
        other->setValue(value);
    }
    CommitMusicOptions();
}

void KervaniDashboard::AddMusicCustomColor()
{
    std::vector<QColor>& colors = music_options.custom_colors;
    const int            n      = static_cast<int>(colors.size());
    if(n >= MAX_CUSTOM_COLORS)
    {
        return;
    }
    // The hue is 67 degrees times the number of colours before the new one, wrapped at 360: the
    // fourth colour (n = 3) gets 201, the eighth (n = 7) gets 469 - 360 = 109. For n from 0 to 7
    // no hue repeats.
    colors.push_back(QColor::fromHsv((n * HUE_STEP_DEGREES) % 360, NEW_COLOR_SAT, NEW_COLOR_VALUE));
    RebuildMusicCustomColorSwatches();
    CommitMusicOptions();
}

void KervaniDashboard::EditMusicCustomColor(int index, QPushButton* swatch)
{
    if(index < 0 || static_cast<std::size_t>(index) >= music_options.custom_colors.size())
    {
        return;
    }
    // The dialog runs its own event loop: a rebuild meanwhile may delete the swatch.
    const QPointer<QPushButton> guard(swatch);
    const QColor chosen = KervaniColorDialog::GetColor(this, music_options.custom_colors[index], tr("选择自定义配色"),
                                                       !light_theme);
    // The list may have changed while the dialog was open.
    if(!chosen.isValid() || static_cast<std::size_t>(index) >= music_options.custom_colors.size())
    {
        return;
    }
    music_options.custom_colors[index] = chosen;
    if(guard != nullptr)
    {
        // The count and the other indices are unchanged, so restyling this one swatch is enough
        // and no rebuild is needed.
        guard->setStyleSheet(MusicSwatchStyle(chosen));
    }
    CommitMusicOptions();
}

void KervaniDashboard::ShowMusicSwatchMenu(int index, QWidget* swatch, const QPoint& point)
{
    if(music_options.custom_colors.size() < 2 || swatch == nullptr)
    {
        return;
    }
    QMenu    menu(this);
    QAction* remove = menu.addAction(tr("删除此颜色"));
    // exec blocks in its own event loop and returns null when the menu is dismissed, which differs
    // from the remove action. The index is checked after it because the list may have changed
    // meanwhile; the swatch is used for its position before the loop starts and not again.
    if(menu.exec(swatch->mapToGlobal(point)) != remove || index < 0
       || static_cast<std::size_t>(index) >= music_options.custom_colors.size())
    {
        return;
    }
    music_options.custom_colors.erase(music_options.custom_colors.begin() + index);
    // Erasing moves the later colours down by one, while the existing swatches hold their old
    // index. With three colours, removing index 0 would leave the last swatch pointing at index 2
    // of a list of two.
    RebuildMusicCustomColorSwatches();
    CommitMusicOptions();
}

QString KervaniDashboard::MusicSwatchStyle(const QColor& color) const
{
    return QStringLiteral("QPushButton{background:%1;border:2px solid %2;border-radius:6px;}"
                          "QPushButton:hover{border-color:%3;}")
        .arg(color.name(QColor::HexRgb), light_theme ? QStringLiteral("#B7D6EE") : QStringLiteral("#6A4A8A"),
             light_theme ? QStringLiteral("#4A94D8") : QStringLiteral("#D86BFF"));
}

void KervaniDashboard::RebuildMusicCustomColorSwatches()
{
    KervaniMusicPanelWidgets& ui = music_ui;
    if(ui.custom_swatch_layout == nullptr)
    {
        return;
    }
    // Swatches are made anew after each change of count because their handlers keep the index they
    // were made with.
    ClearLayout(ui.custom_swatch_layout);
    const std::vector<QColor>& colors = music_options.custom_colors;
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        auto* swatch = new QPushButton(ui.custom_color_row);
        swatch->setFixedSize(CUSTOM_SWATCH_SIZE, CUSTOM_SWATCH_SIZE);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setToolTip(tr("点击编辑颜色，右键删除"));
        swatch->setStyleSheet(MusicSwatchStyle(colors[i]));
        swatch->setContextMenuPolicy(Qt::CustomContextMenu);
        const int index = static_cast<int>(i);
        connect(swatch, &QPushButton::clicked, this, [this, index, swatch]() { EditMusicCustomColor(index, swatch); });
        connect(swatch, &QWidget::customContextMenuRequested, this,
                [this, index, swatch](const QPoint& point) { ShowMusicSwatchMenu(index, swatch, point); });
        ui.custom_swatch_layout->addWidget(swatch);
    }
    // Set on each rebuild so that the two count buttons follow the current theme.
    const QString style = QString::fromLatin1(light_theme ? LIGHT_COUNT_BUTTON_STYLE : DARK_COUNT_BUTTON_STYLE);
    for(QPushButton* button : { ui.add_color_button, ui.remove_color_button })
    {
        if(button != nullptr)
        {
            button->setStyleSheet(style);
        }
    }
    if(ui.add_color_button != nullptr)
    {
        // Together the two buttons keep the count between 1 and 8: at 8 adding is off, at 1
        // removing is off.
        ui.add_color_button->setEnabled(colors.size() < MAX_CUSTOM_COLORS);
    }
    if(ui.remove_color_button != nullptr)
    {
        ui.remove_color_button->setEnabled(colors.size() > 1);
    }
}

void KervaniDashboard::RebuildMusicPaletteSwatches()
{
    KervaniMusicPanelWidgets& ui = music_ui;
    if(ui.palette_combo == nullptr)
    {
        return;
    }
    // Read from the combo and not from music_options, because the palette handler calls this
    // before it commits and the stored palette is still the previous one.
    const QString palette = ui.palette_combo->currentData().toString();
    const bool    preset  = palette.startsWith(QLatin1String("preset_"));
    SetShown(ui.fixed_color_row, palette == QLatin1String("solid"));
    SetShown(ui.custom_color_row, palette == QLatin1String("custom"));
    SetShown(ui.preset_row, preset);
    if(preset && ui.preset_swatch_layout != nullptr)
    {
        // Clearing also removes the stretch at the end, so it is added again below; without it the
        // swatches would spread over the row.
        ClearLayout(ui.preset_swatch_layout);
        for(const QColor& color : music_options.custom_colors)
        {
            auto* swatch = new QLabel(ui.preset_row);
            swatch->setFixedSize(PRESET_SWATCH_SIZE, PRESET_SWATCH_SIZE);
            swatch->setStyleSheet(
                QStringLiteral("background:%1; border:1px solid rgba(255,255,255,0.35); border-radius:8px;")
                    .arg(color.name(QColor::HexRgb)));
            ui.preset_swatch_layout->addWidget(swatch);
        }
        ui.preset_swatch_layout->addStretch(1);
    }
    // Stays hidden for every palette; the switch mode combo is what the user changes, and the box
    // follows it.
    SetShown(ui.beat_box, false);
    if(palette == QLatin1String("custom"))
    {
        // The custom row is refreshed just when it is shown, so its swatches may be out of date
        // while another palette is selected.
        RebuildMusicCustomColorSwatches();
    }
}

void KervaniDashboard::UpdateMusicSectionVisibility()
{
    KervaniMusicPanelWidgets& ui  = music_ui;
    auto                      on  = [](const QCheckBox* box) { return box == nullptr || box->isChecked(); };
    const bool                region     = on(ui.region_switch);
    const bool                color      = on(ui.color_switch);
    // Needs both switches. With colour off and dynamic still checked this is false, so the switch
    // mode and the speed row go away with the rest of the colour section.
    const bool                dynamic    = color && on(ui.color_dynamic_switch);
    const bool                brightness = on(ui.brightness_switch);

    SetShown(ui.vu_meter_box, region);
    SetShown(ui.target_label, region);
    SetShown(ui.palette_row, color);
    SetShown(RowOf(ui.saturation), color);
    SetShown(ui.color_dynamic_row, color);
    if(ui.color_dynamic_switch != nullptr)
    {
        ui.color_dynamic_switch->setEnabled(color);
    }
    SetShown(ui.switch_mode_label, dynamic);
    SetShown(ui.switch_mode_combo, dynamic);
    SetShown(RowOf(ui.speed), dynamic);
    SetShown(RowOf(ui.brightness_min), brightness);
    SetShown(RowOf(ui.brightness_max), brightness);
    SetShown(ui.volume_jump_box, brightness);
    // With colour on, the palette decides which of the three colour rows is shown. With colour off
    // none may be, so the rebuild is skipped and the rows are hidden directly.
    if(color)
    {
        RebuildMusicPaletteSwatches();
        return;
    }
    for(QWidget* row : { ui.fixed_color_row, ui.custom_color_row, ui.preset_row })
    {
        SetShown(row, false);
    }
}

void KervaniDashboard::UpdateMusicFixedColorButton()
{
    if(music_ui.fixed_color_button == nullptr)
    {
        return;
    }
    const QColor& c      = music_options.color;
    // Green weighs most, blue least. White gives 255 * 1000 = 255000 and takes dark text; pure
    // green gives 587 * 255 = 149685, just under the limit, and takes white text, as does pure red
    // with 76245.
    const int     weight = 299 * c.red() + 587 * c.green() + 114 * c.blue();
    music_ui.fixed_color_button->setText(c.name(QColor::HexRgb).toUpper());
    music_ui.fixed_color_button->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:6px;font-size:11px;}")
            .arg(c.name(QColor::HexRgb), weight > LIGHT_COLOR_WEIGHT ? QStringLiteral("#05040A") : QStringLiteral("#FFFFFF"),
                 light_theme ? QStringLiteral("#C7DEEE") : QStringLiteral("#2B2440")));
}
