/*
 * Builds the page on which the user picks a lighting effect and sends it to the active devices,
 * and runs the music effect through a KervaniMusicEngine. A card click goes to SelectEffectType,
 * which shows the normal or the music panel. Normal settings are read from the widgets when Apply
 * is pressed and sent with ApplyEffectByName; music settings are gathered into a
 * KervaniMusicOptions and given to the engine per target. SetActiveDevices has to come first,
 * since both Apply buttons refuse an empty list. The dirty flag marks music settings edited since
 * the running engine last received them.
 */
#include "KervaniEffectsPage.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "KervaniBridge.h"
#include "KervaniColorDialog.h"
#include "KervaniLanguage.h"
#include "KervaniWidgetHelpers.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

// The panel indices follow the order in which the constructor adds the panels to panel_stack, so
// both places must change together.
constexpr int NORMAL_PANEL      = 0;
constexpr int MUSIC_PANEL       = 1;
constexpr int ROW_LABEL_WIDTH   = 76;
constexpr int MUSIC_LABEL_WIDTH = 86;
constexpr int VALUE_LABEL_WIDTH = 52;
// The switch interval is in seconds. The spin box uses this range and ShowEffect clamps incoming
// values into it, so 45 becomes 30.
constexpr int INTERVAL_MIN_S    = 1;
constexpr int INTERVAL_MAX_S    = 30;
constexpr int INTERVAL_DEFAULT_S = 2;
// LoadMusicOptions cuts a longer custom colour list to this length: of ten colours the first eight
// stay.
constexpr int MAX_MUSIC_COLORS  = 8;

const std::vector<QColor>& DefaultCycleColors()
{
    // Built once on first use and handed out as a const reference; FillColorList copies the
    // colours into its items, so edits in the list never reach these defaults.
    static const std::vector<QColor> colors = {QColor(255, 64, 64), QColor(255, 170, 40), QColor(80, 220, 120),
                                               QColor(70, 160, 255), QColor(190, 100, 255)};
    return colors;
}

// The colour cycle's hardware speed for a switch interval in seconds.
int CycleSpeedForInterval(int interval_s)
{
    // Longer intervals give lower speeds: 1 s gives 100, 2 s gives 94 and 16 s gives 10. At 17 s
    // the formula yields 4, so from there up to the 30 s limit the floor of 8 applies.
    return std::max(8, 106 - 6 * interval_s);
}

// Accepts the range from Off to Music, which works only while the enum values run without a gap.
// Callers replace anything else with Static, so that the result can index the visibility table.
bool IsEffectType(int type)
{
    return type >= KERVANI_EFFECT_OFF && type <= KERVANI_EFFECT_MUSIC;
}

QLabel* MakeWrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    QLabel* label = MakeLabel(text, name, parent);
    label->setWordWrap(true);
    return label;
}

// The layout comes back through the reference parameter, so callers pass in a null pointer and add
// their rows to it afterwards.
QFrame* MakeCard(QWidget* parent, QVBoxLayout*& layout)
{
    return MakePanelCard(parent, 10, QMargins(18, 16, 18, 16), &layout);
}

// A card that opens with a section title.
QFrame* MakeSectionCard(QWidget* parent, const QString& title, QVBoxLayout*& layout)
{
    QFrame* card = MakeCard(parent, layout);
    layout->addWidget(MakeLabel(title, "sectionTitle", card));
    return card;
}

// A right-hand panel: a column of cards.
QWidget* MakePanel(QWidget* parent, QVBoxLayout*& layout)
{
    auto* panel = new QWidget(parent);
    layout      = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(14);
    return panel;
}

// The card over a panel: a title and a word-wrapped description.
QFrame* MakeHeadCard(QWidget* panel, const QString& title, const QString& description, QLabel** title_label = nullptr,
                     QLabel** description_label = nullptr)
{
    QVBoxLayout* layout = nullptr;
    QFrame*      head   = MakeCard(panel, layout);
    QLabel*      t      = MakeLabel(title, "deviceTitle", head);
    QLabel*      d      = MakeWrappedLabel(description, "deviceMeta", head);
    layout->addWidget(t);
    layout->addWidget(d);
    // Callers that rewrite the texts later ask for the labels. The normal panel does so for
    // UpdateEffectTitle, while the heading of the music panel stays as built.
    if(title_label != nullptr)
    {
        *title_label = t;
    }
    if(description_label != nullptr)
    {
        *description_label = d;
    }
    return head;
}

// The percent sign is passed as an argument of its own, which leaves only placeholders in the
// pattern; 55 gives "55%".
void SetPercentLabel(QLabel* label, int value)
{
    label->setText(QStringLiteral("%1%2").arg(value).arg(QLatin1Char('%')));
}

// Sets a slider from code without running its valueChanged handlers, so that loading a value does
// not count as a user edit. The label normally follows that signal and therefore has to be written
// here, from the clamped value: 140 on a slider from 0 to 100 shows 100%.
void SetSliderValue(QSlider* slider, QLabel* label, int value)
{
    QSignalBlocker block(slider);
    slider->setValue(std::clamp(value, slider->minimum(), slider->maximum()));
    SetPercentLabel(label, slider->value());
}

// The colour stored under Qt::UserRole is what SelectedColors and ModifyColor read back; the text
// and the background are only for display.
void StyleColorItem(QListWidgetItem* item, const QColor& color)
{
    item->setSizeHint(QSize(0, 26));
    item->setText(color.name(QColor::HexRgb).toUpper());
    item->setData(Qt::UserRole, color);
    item->setBackground(color);
    // Keeps the hex text readable on its own colour: #BE64FF has a lightness of about 177 and gets
    // dark text, #46A0FF has about 162 and gets white.
    item->setForeground(color.lightness() > 170 ? QColor(32, 32, 32) : QColor(Qt::white));
}

// Colours compare by their RGB values; alpha never reaches a device.
bool SameRgb(const QColor& a, const QColor& b)
{
    // rgb() reports each colour as opaque, so two colours that differ only in alpha compare equal.
    return a.rgb() == b.rgb();
}

// Whether two targets render alike: every option the engine reads.
bool SameMusicOptions(const KervaniMusicOptions& a, const KervaniMusicOptions& b)
{
    // The sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first one holds, and would run past the end of a shorter one.
    if(a.custom_colors.size() != b.custom_colors.size() ||
       !std::equal(a.custom_colors.begin(), a.custom_colors.end(), b.custom_colors.begin(), SameRgb))
    {
        return false;
    }
    // An option that is missing from this comparison would make ProbeMusicLanes report targets
    // that differ in it as alike.
    return a.source == b.source && a.palette == b.palette && SameRgb(a.color, b.color) &&
           a.brightness_min == b.brightness_min && a.brightness_max == b.brightness_max &&
           a.sensitivity == b.sensitivity && a.noise_gate == b.noise_gate && a.speed == b.speed &&
           a.volume_jump == b.volume_jump && a.beat_color_switch == b.beat_color_switch && a.vu_meter == b.vu_meter &&
           a.color_saturation == b.color_saturation && a.switch_mode == b.switch_mode &&
           a.region_enabled == b.region_enabled && a.color_enabled == b.color_enabled &&
           a.color_dynamic_enabled == b.color_dynamic_enabled && a.brightness_enabled == b.brightness_enabled;
}

// A preset palette renders over its preset's colours, not the edited list.
void UsePresetColors(KervaniMusicOptions& options)
{
    // Palettes such as neon, ice or custom lack the prefix and keep the colours they came with,
    // while preset_neon takes its list from MusicPresetColors.
    if(!options.palette.startsWith(QLatin1String("preset_")))
    {
        return;
    }
    std::vector<QColor> preset = MusicPresetColors(options.palette);
    // A preset name that yields no colours leaves the existing list in place.
    if(!preset.empty())
    {
        options.custom_colors = std::move(preset);
    }
}

} // namespace

// ---- Construction

KervaniEffectsPage::KervaniEffectsPage(QWidget* parent, std::function<bool()> is_local_client) : QWidget(parent)
{
    setObjectName(QStringLiteral("effectsPage"));
    // The engine is connected before the panels are built, and its handlers write to labels that
    // BuildMusicPanel creates later. It must therefore not signal before the constructor has
    // finished.
    engine = new KervaniMusicEngine(this, std::move(is_local_client));
    ConnectEngine();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(16);
    layout->addWidget(BuildEffectColumn());

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    panel_stack = new QStackedWidget(scroll);
    panel_stack->addWidget(BuildNormalPanel());
    panel_stack->addWidget(BuildMusicPanel());
    scroll->setWidget(panel_stack);
    layout->addWidget(scroll, 1);

    // Comes last because it reaches into the cards, the stack and the widgets of the normal panel,
    // which must all exist by now. It brings the visible panel in line with the initial
    // effect_type.
    SelectEffectType(effect_type);
}

KervaniEffectsPage::~KervaniEffectsPage()
{
    // The window may be half torn down by now: nothing the stop sends may
    // reach it, and the engine, a child, outlives this part of the page.
    blockSignals(true);
    // StopMusic writes to the apply button and the labels. They still exist here, because child
    // widgets are deleted later, by the base class destructor.
    StopMusic(false);
    disconnect(engine, nullptr, this, nullptr);
}

// Each card's button id is its effect type. That lets idClicked pass the type straight to
// SelectEffectType, and CheckEffectCard find the card again from effect_type.
QWidget* KervaniEffectsPage::BuildEffectColumn()
{
    QVBoxLayout* layout = nullptr;
    QFrame*      column = MakeCard(this, layout);
    column->setMinimumWidth(290);
    column->setMaximumWidth(350);

    layout->addWidget(MakeLabel(tr("星夜灯效"), "deviceTitle", column));
    layout->addWidget(MakeWrappedLabel(tr("选择预设灯效，可同时应用到多台设备"), "deviceMeta", column));
    layout->addWidget(MakeLabel(tr("星夜基础灯效"), "sectionTitle", column));

    card_group = new QButtonGroup(this);
    card_group->setExclusive(true);
    auto make_card = [&](int type, const char* name, int height) {
        auto  effect = static_cast<KervaniEffectType>(type);
        auto* card   = new QPushButton(QStringLiteral("%1\n%2").arg(EffectTypeLabel(effect), EffectTypeDescription(effect)),
                                       column);
        card->setObjectName(QString::fromLatin1(name));
        card->setCheckable(true);
        card->setMinimumHeight(height);
        card->setCursor(Qt::PointingHandCursor);
        card->setChecked(type == effect_type);
        card_group->addButton(card, type);
        return card;
    };
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    for(int type = KERVANI_EFFECT_OFF; type <= KERVANI_EFFECT_RAINBOW; type++)
    {
        // Two cards per row: type 5 lands in row 2, column 1.
        grid->addWidget(make_card(type, "effectCard", 58), type / 2, type % 2);
    }
    layout->addLayout(grid);

    layout->addWidget(MakeLabel(tr("星夜高级灯效"), "sectionTitle", column));
    layout->addWidget(make_card(KERVANI_EFFECT_MUSIC, "effectCardMusic", 64));
    layout->addStretch(1);

    // idClicked reports clicks only, not setChecked calls. CheckEffectCard can therefore check a
    // card without coming back here and resetting the settings that ShowEffect is loading.
    connect(card_group, &QButtonGroup::idClicked, this, &KervaniEffectsPage::SelectEffectType);
    return column;
}

// Returns the row for the caller to place, together with its slider and percent label. From then
// on the label follows the slider by itself, except while SetSliderValue blocks the slider's
// signals.
KervaniEffectsPage::SliderRow KervaniEffectsPage::MakeSliderRow(const QString& label, int minimum, int maximum,
                                                                int value, int label_width, QWidget* parent)
{
    SliderRow out;
    out.slider = new QSlider(Qt::Horizontal);
    // The range must be set before the value: a new QSlider ends at 99, so setting 100 first would
    // leave it at 99.
    out.slider->setRange(minimum, maximum);
    out.slider->setValue(value);
    out.row   = MakeLabelRow(label, out.slider, label_width, parent);
    out.value = new QLabel(out.row);
    out.value->setMinimumWidth(VALUE_LABEL_WIDTH);
    out.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetPercentLabel(out.value, value);
    out.row->layout()->addWidget(out.value);
    // The handler captures the label pointer, since the struct around it is a local that is gone
    // by the time the slider moves. With the label as context object, the connection ends when the
    // label is deleted.
    QLabel* value_label = out.value;
    connect(out.slider, &QSlider::valueChanged, value_label, [value_label](int v) { SetPercentLabel(value_label, v); });
    return out;
}

// Builds the panel for all effects except music. Moving its controls sends nothing to a device;
// OnApplyClicked reads their values when the button is pressed. Which rows are visible is left to
// UpdateControlVisibility.
QWidget* KervaniEffectsPage::BuildNormalPanel()
{
    QVBoxLayout* layout = nullptr;
    QWidget*     panel  = MakePanel(this, layout);
    layout->addWidget(MakeHeadCard(panel, QString(), QString(), &effect_title, &effect_description));

    QVBoxLayout* params_layout = nullptr;
    QFrame*      params        = MakeSectionCard(panel, tr("灯效参数"), params_layout);
    color_button = new KervaniColorButton(params);
    color_row    = MakeLabelRow(tr("颜色"), color_button, ROW_LABEL_WIDTH, params);
    brightness   = MakeSliderRow(tr("亮度"), 0, 100, 100, ROW_LABEL_WIDTH, params);
    speed        = MakeSliderRow(tr("速度"), 0, 100, 50, ROW_LABEL_WIDTH, params);
    direction_combo = new QComboBox(params);
    // Direction() and ShowEffect rely on this order: index 0, right, stands for direction 1, and
    // index 1, left, for direction 0.
    direction_combo->addItem(tr("向右"));
    direction_combo->addItem(tr("向左"));
    direction_row = MakeLabelRow(tr("方向"), direction_combo, ROW_LABEL_WIDTH, params);
    for(QWidget* row : {color_row, brightness.row, speed.row, direction_row})
    {
        params_layout->addWidget(row);
    }
    layout->addWidget(params);

    QVBoxLayout* list_layout = nullptr;
    QFrame*      list_frame  = MakeSectionCard(panel, tr("色彩循环颜色"), list_layout);
    color_list_frame = list_frame;
    list_layout->addWidget(MakeWrappedLabel(tr("双击色块可修改颜色；至少保留一个颜色。"), "hintLabel", list_frame));
    color_list = new QListWidget(list_frame);
    color_list->setMinimumHeight(140);
    color_list->setAlternatingRowColors(false);
    color_list->setSpacing(2);
    list_layout->addWidget(color_list);
    FillColorList(DefaultCycleColors());
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* add_button    = new QPushButton(tr("添加颜色"), list_frame);
    auto* delete_button = new QPushButton(tr("删除选中"), list_frame);
    for(QPushButton* button : {add_button, delete_button})
    {
        button->setObjectName(QStringLiteral("secondaryButton"));
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    list_layout->addLayout(buttons);
    interval_spin = new QSpinBox(list_frame);
    interval_spin->setRange(INTERVAL_MIN_S, INTERVAL_MAX_S);
    interval_spin->setValue(INTERVAL_DEFAULT_S);
    interval_spin->setSuffix(tr(" 秒"));
    list_layout->addWidget(MakeLabelRow(tr("切换间隔"), interval_spin, ROW_LABEL_WIDTH, list_frame));
    layout->addWidget(list_frame);

    auto* apply = new QPushButton(tr("应用灯效"), panel);
    apply->setObjectName(QStringLiteral("primaryButton"));
    apply->setMinimumHeight(42);
    apply->setMaximumWidth(220);
    apply->setCursor(Qt::PointingHandCursor);
    layout->addWidget(apply, 0, Qt::AlignRight);
    layout->addStretch(1);

    connect(apply, &QPushButton::clicked, this, &KervaniEffectsPage::OnApplyClicked);
    connect(add_button, &QPushButton::clicked, this, &KervaniEffectsPage::AddColor);
    connect(delete_button, &QPushButton::clicked, this, [this]() {
        QListWidgetItem* item = color_list->currentItem();
        // Keeps at least one colour, as the hint above the list promises. takeItem only detaches
        // the item and passes its ownership to the caller, hence the delete.
        if(item != nullptr && color_list->count() > 1)
        {
            delete color_list->takeItem(color_list->row(item));
        }
    });
    connect(color_list, &QListWidget::itemDoubleClicked, this, &KervaniEffectsPage::ModifyColor);
    connect(color_button, &KervaniColorButton::ColorChanged, this, [this]() { UpdateEffectTitle(); });
    return panel;
}

// Replaces the whole list. clear() deletes the old items, so item pointers obtained before this
// call are no longer valid.
void KervaniEffectsPage::FillColorList(const std::vector<QColor>& colors)
{
    color_list->clear();
    for(const QColor& color : colors)
    {
        // Passing the list to the constructor already appends the item and gives the list
        // ownership of it, so no addItem call follows.
        auto* item = new QListWidgetItem(color_list);
        StyleColorItem(item, color);
    }
}

// ---- Devices

void KervaniEffectsPage::SetControllers(const std::vector<RGBController*>& list)
{
    controllers = list;
}

// Drops the devices that are not in kept, first from the running music and then from both lists.
// If the last music target leaves this way, RemoveMusicTargets also stops the engine. Call it when
// devices disappear, because the lists hold raw pointers that a later Apply would use.
void KervaniEffectsPage::KeepOnlyDevices(const std::vector<RGBController*>& kept)
{
    auto gone = [&kept](RGBController* c) { return std::find(kept.begin(), kept.end(), c) == kept.end(); };
    std::vector<RGBController*> leaving;
    for(const KervaniMusicTarget& target : MusicTargets())
    {
        if(target.controller != nullptr && gone(target.controller))
        {
            leaving.push_back(target.controller);
        }
    }
    RemoveMusicTargets(leaving);
    std::erase_if(active_devices, gone);
    std::erase_if(controllers, gone);
}

// The new list counts from the next Apply on; music that is already running keeps the targets it
// has.
void KervaniEffectsPage::SetActiveDevices(const std::vector<RGBController*>& list)
{
    active_devices = list;
    LOG_INFO("[KervaniMusicUI] active devices=%zu running=%d pending=%d", active_devices.size(), IsMusicRunning() ? 1 : 0, 0);
}

// ---- Basic effects

void KervaniEffectsPage::SelectEffectType(int type)
{
    // An unknown type falls back to Static, so effect_type is valid for everything that follows.
    effect_type = IsEffectType(type) ? type : KERVANI_EFFECT_STATIC;
    CheckEffectCard();
    // Music has a panel of its own, so the widgets of the normal panel are left as they are.
    if(effect_type == KERVANI_EFFECT_MUSIC)
    {
        panel_stack->setCurrentIndex(MUSIC_PANEL);
        return;
    }
    panel_stack->setCurrentIndex(NORMAL_PANEL);
    // Picking a card starts from defaults: the colour returns to white for these three effects,
    // and the cycling list to its five default colours, dropping earlier edits. ShowEffect is the
    // way to display given settings instead.
    if(effect_type == KERVANI_EFFECT_STATIC || effect_type == KERVANI_EFFECT_BREATHING ||
       effect_type == KERVANI_EFFECT_WAVE)
    {
        color_button->SetColor(QColor(255, 255, 255), false);
    }
    if(effect_type == KERVANI_EFFECT_CYCLING)
    {
        FillColorList(DefaultCycleColors());
    }
    UpdateEffectTitle();
    UpdateControlVisibility();
}

// Loads given settings into the panel without sending anything to a device. Numbers out of range
// are clamped and any non-zero direction selects the first combo entry. The colour list is
// replaced only for Cycling, and an empty list leaves the shown colours unchanged.
void KervaniEffectsPage::ShowEffect(int type, const QColor& color, int brightness_value, int speed_value,
                                    int direction, const std::vector<QColor>& colors, int interval)
{
    effect_type = IsEffectType(type) ? type : KERVANI_EFFECT_STATIC;
    panel_stack->setCurrentIndex(effect_type == KERVANI_EFFECT_MUSIC ? MUSIC_PANEL : NORMAL_PANEL);
    CheckEffectCard();
    color_button->SetColor(color, false);
    SetSliderValue(brightness.slider, brightness.value, brightness_value);
    SetSliderValue(speed.slider, speed.value, speed_value);
    direction_combo->setCurrentIndex(direction != 0 ? 0 : 1);
    interval_spin->setValue(std::clamp(interval, INTERVAL_MIN_S, INTERVAL_MAX_S));
    if(effect_type == KERVANI_EFFECT_CYCLING && !colors.empty())
    {
        FillColorList(colors);
    }
    UpdateEffectTitle();
    UpdateControlVisibility();
}

// The group is exclusive, so checking one card unchecks the previous one.
void KervaniEffectsPage::CheckEffectCard()
{
    if(QAbstractButton* card = card_group->button(effect_type))
    {
        card->setChecked(true);
    }
}

void KervaniEffectsPage::UpdateEffectTitle()
{
    auto type = static_cast<KervaniEffectType>(effect_type);
    effect_title->setText(EffectTypeLabel(type));
    effect_description->setText(EffectTypeDescription(type));
}

void KervaniEffectsPage::UpdateControlVisibility()
{
    // Colour, brightness, speed, direction, colour list, by effect type.
    static const bool rows[8][5] = {
        {false, false, false, false, false}, // Off
        {true, true, false, false, false},   // Static
        {true, true, true, false, false},    // Breathing
        {false, true, false, false, true},   // Cycling
        {false, true, true, false, false},   // Random
        {true, true, true, true, false},     // Wave
        {false, true, true, true, false},    // Rainbow
        {false, true, false, false, false},  // Music
    };
    // The effect type is the row number, so the table must keep the order of the enum, and its
    // columns the order of the widgets array. Breathing, for instance, shows colour, brightness
    // and speed and hides direction and the colour list.
    const bool* shown = rows[IsEffectType(effect_type) ? effect_type : KERVANI_EFFECT_STATIC];
    QWidget*    widgets[5] = {color_row, brightness.row, speed.row, direction_row, color_list_frame};
    for(int i = 0; i < 5; i++)
    {
        widgets[i]->setVisible(shown[i]);
    }
}

// Returns the colours in the order shown, taken from the item data and not from the hex text.
std::vector<QColor> KervaniEffectsPage::SelectedColors() const
{
    std::vector<QColor> colors;
    for(int i = 0; i < color_list->count(); i++)
    {
        colors.push_back(color_list->item(i)->data(Qt::UserRole).value<QColor>());
    }
    return colors;
}

// Gives 0 only for the second entry; with nothing selected the index is -1 and the result is 1.
int KervaniEffectsPage::Direction() const
{
    return direction_combo->currentIndex() == 1 ? 0 : 1;
}

int KervaniEffectsPage::Interval() const
{
    return interval_spin != nullptr ? interval_spin->value() : INTERVAL_DEFAULT_S;
}

// Sends the chosen effect to each active device and counts the ones that accept it. The check for
// an empty list comes before music is stopped, so pressing Apply without devices leaves running
// music alone.
void KervaniEffectsPage::OnApplyClicked()
{
    if(active_devices.empty())
    {
        const QString text = tr("没有启用的设备，请先在「ARGB设备」页勾选设备");
        emit StatusMessage(text);
        emit MusicStatusChanged(text);
        return;
    }
    // The engine must not go on rendering while the basic effect is sent. Passing false keeps
    // StopMusic from emitting MusicStopped, since a new effect follows at once.
    if(IsMusicRunning())
    {
        StopMusic(false);
    }

    auto                type           = static_cast<KervaniEffectType>(effect_type);
    QString             applied        = EffectTypeName(type);
    const QColor        color          = color_button->Color();
    const int           brightness_now = brightness.slider->value();
    int                 speed_now      = speed.slider->value();
    const int           direction      = Direction();
    std::vector<QColor> colors         = SelectedColors();
    const bool          cycle_colors   = type == KERVANI_EFFECT_CYCLING && !colors.empty();
    if(cycle_colors)
    {
        // The speed slider is hidden for Cycling, so the speed is derived from the switch
        // interval: 2 s gives 94.
        speed_now = interval_spin != nullptr ? CycleSpeedForInterval(Interval()) : 100;
    }

    int count = 0;
    for(RGBController* device : active_devices)
    {
        bool ok = false;
        // Cycling with a colour list first tries the mode that takes the list. A device that
        // refuses it gets plain Cycling without colours, at the same speed derived from the
        // interval.
        if(!cycle_colors)
        {
            ok = ApplyEffectByName(device, applied, color, brightness_now, speed_now, direction, {});
        }
        else if(ApplyEffectByName(device, QStringLiteral("Multicolor CYCLING"), color, brightness_now, speed_now,
                                  direction, colors))
        {
            applied = QStringLiteral("Multicolor CYCLING");
            ok      = true;
        }
        else
        {
            applied = QStringLiteral("Cycling");
            ok      = ApplyEffectByName(device, applied, color, brightness_now, speed_now, direction, {});
        }
        count += ok ? 1 : 0;
    }

    // One accepting device is enough to announce the effect as applied; the message gives the
    // number of devices that took it.
    if(count > 0)
    {
        emit EffectApplied(applied, color, brightness_now, speed_now);
        emit StatusMessage(PluralForms(tr("已对 %1 台设备应用「%2」"), { count, -1 }).arg(count).arg(EffectTypeLabel(type)));
    }
    else
    {
        emit StatusMessage(tr("没有设备支持「%1」灯效").arg(EffectTypeLabel(type)));
    }
}

void KervaniEffectsPage::AddColor()
{
    QColor color = KervaniColorDialog::GetColor(this, QColor(255, 255, 255), tr("添加颜色"), false);
    // An invalid colour leaves the list unchanged, while a valid one is appended at its end.
    if(color.isValid())
    {
        StyleColorItem(new QListWidgetItem(color_list), color);
    }
}

void KervaniEffectsPage::ModifyColor(QListWidgetItem* item)
{
    if(item == nullptr)
    {
        return;
    }
    QColor color = KervaniColorDialog::GetColor(this, item->data(Qt::UserRole).value<QColor>(), tr("修改颜色"), false);
    if(color.isValid())
    {
        StyleColorItem(item, color);
    }
}

// ---- Music panel

QWidget* KervaniEffectsPage::BuildMusicPanel()
{
    QVBoxLayout* layout = nullptr;
    QWidget*     panel  = MakePanel(this, layout);
    layout->addWidget(
        MakeHeadCard(panel, tr("高级音乐灯效"), tr("采集系统声音或麦克风，实时驱动灯珠频谱、低音脉冲和颜色流动。")));

    QVBoxLayout* audio_layout = nullptr;
    QFrame*      audio        = MakeSectionCard(panel, tr("音频与配色"), audio_layout);
    music_source = new QComboBox(audio);
    // The item data, not the translated text, goes into KervaniMusicOptions and is what
    // LoadMusicOptions searches for. The texts may change with the language; the keys must stay.
    music_source->addItem(tr("系统声音"), QStringLiteral("system"));
    music_source->addItem(tr("麦克风"), QStringLiteral("mic"));
    audio_layout->addWidget(MakeLabelRow(tr("音频来源"), music_source, MUSIC_LABEL_WIDTH, audio));
    music_palette = new QComboBox(audio);
    // QT_TR_NOOP only marks a text for translation, and tr() in the loop below looks it up at run
    // time. The first two entries share a key, and findData returns the first match, so loading
    // preset_aurora selects the first of them.
    const std::pair<const char*, const char*> palettes[] = {
        {QT_TR_NOOP("默认"), "preset_aurora"},     {QT_TR_NOOP("极光"), "preset_aurora"},
        {QT_TR_NOOP("霓虹"), "preset_neon"},       {QT_TR_NOOP("日落"), "preset_sunset"},
        {QT_TR_NOOP("深海"), "preset_ocean"},      {QT_TR_NOOP("森林"), "preset_forest"},
        {QT_TR_NOOP("白色"), "preset_white"},      {QT_TR_NOOP("霓虹青紫"), "neon"},
        {QT_TR_NOOP("冰川蓝"), "ice"},             {QT_TR_NOOP("自定义配色"), "custom"},
        {QT_TR_NOOP("全彩光谱"), "rainbow"},       {QT_TR_NOOP("随机流动"), "random"},
        {QT_TR_NOOP("固定颜色"), "solid"},
    };
    for(const auto& [text, data] : palettes)
    {
        music_palette->addItem(tr(text), QString::fromLatin1(data));
    }
    audio_layout->addWidget(MakeLabelRow(tr("配色方案"), music_palette, MUSIC_LABEL_WIDTH, audio));
    music_color     = new KervaniColorButton(audio);
    music_color_row = MakeLabelRow(tr("固定颜色"), music_color, MUSIC_LABEL_WIDTH, audio);
    audio_layout->addWidget(music_color_row);
    layout->addWidget(audio);

    QVBoxLayout* range_layout = nullptr;
    QFrame*      range        = MakeSectionCard(panel, tr("亮度范围"), range_layout);
    music_brightness_min = MakeSliderRow(tr("最低亮度"), 0, 100, 0, MUSIC_LABEL_WIDTH, range);
    music_brightness_max = MakeSliderRow(tr("最高亮度"), 0, 100, 100, MUSIC_LABEL_WIDTH, range);
    range_layout->addWidget(music_brightness_min.row);
    range_layout->addWidget(music_brightness_max.row);
    layout->addWidget(range);

    QVBoxLayout* rhythm_layout = nullptr;
    QFrame*      rhythm        = MakeSectionCard(panel, tr("律动参数"), rhythm_layout);
    music_sensitivity = MakeSliderRow(tr("灵敏度"), 20, 300, 100, MUSIC_LABEL_WIDTH, rhythm);
    music_noise_gate  = MakeSliderRow(tr("噪声门限"), 0, 100, 0, MUSIC_LABEL_WIDTH, rhythm);
    music_speed       = MakeSliderRow(tr("流动速度"), 0, 200, 55, MUSIC_LABEL_WIDTH, rhythm);
    music_volume_jump = new QCheckBox(tr("随音量大小跳动"), rhythm);
    music_volume_jump->setChecked(true);
    for(QWidget* row : {music_sensitivity.row, music_noise_gate.row, music_speed.row})
    {
        rhythm_layout->addWidget(row);
    }
    rhythm_layout->addWidget(music_volume_jump);
    layout->addWidget(rhythm);

    auto* status_row = new QHBoxLayout();
    music_status     = MakeLabel(QString(), "hintLabel", panel);
    music_level      = MakeLabel(QString(), "hintLabel", panel);
    status_row->addWidget(music_status);
    status_row->addStretch(1);
    status_row->addWidget(music_level);
    layout->addLayout(status_row);
    ResetMusicLabels();

    music_apply = new QPushButton(tr("应用灯效"), panel);
    music_apply->setObjectName(QStringLiteral("primaryButton"));
    music_apply->setMinimumHeight(42);
    music_apply->setCursor(Qt::PointingHandCursor);
    layout->addWidget(music_apply);
    layout->addStretch(1);
    // Sets the initial visibility directly, since the palette signal is not connected yet.
    ShowSolidColorRow();

    // The connections are made after the widgets have their initial values, so building the panel
    // emits no MusicOptionsEdited.
    connect(music_apply, &QPushButton::clicked, this, &KervaniEffectsPage::ApplyMusicToActiveDevices);
    connect(music_source, &QComboBox::currentIndexChanged, this, &KervaniEffectsPage::OnMusicOptionEdited);
    connect(music_palette, &QComboBox::currentIndexChanged, this, [this]() {
        ShowSolidColorRow();
        OnMusicOptionEdited();
    });
    connect(music_color, &KervaniColorButton::ColorChanged, this, &KervaniEffectsPage::OnMusicOptionEdited);
    // Dragging one brightness slider past the other carries the other along: moving the minimum to
    // 60 while the maximum is 40 sets the maximum to 60 too. The equal value then fails the test
    // in the second handler, so the two do not call each other endlessly.
    connect(music_brightness_min.slider, &QSlider::valueChanged, this, [this](int v) {
        if(v > music_brightness_max.slider->value())
        {
            music_brightness_max.slider->setValue(v);
        }
    });
    connect(music_brightness_max.slider, &QSlider::valueChanged, this, [this](int v) {
        if(v < music_brightness_min.slider->value())
        {
            music_brightness_min.slider->setValue(v);
        }
    });
    // Qt runs slots in the order of their connection, so this handler has to be connected after
    // the two above: the options are then gathered when minimum and maximum already fit together.
    // When one slider carries the other along, MusicOptionsEdited is emitted for both changes.
    for(const SliderRow* row : {&music_brightness_min, &music_brightness_max, &music_sensitivity, &music_noise_gate, &music_speed})
    {
        connect(row->slider, &QSlider::valueChanged, this, &KervaniEffectsPage::OnMusicOptionEdited);
    }
    connect(music_volume_jump, &QCheckBox::toggled, this, &KervaniEffectsPage::OnMusicOptionEdited);
    return panel;
}

// Hiding the row does not clear it; its colour remains part of CurrentMusicOptions for other
// palettes too.
void KervaniEffectsPage::ShowSolidColorRow()
{
    music_color_row->setVisible(music_palette->currentData().toString() == QLatin1String("solid"));
}

void KervaniEffectsPage::ResetMusicLabels()
{
    music_status->setText(tr("未启动"));
    music_level->setText(tr("输入电平：--"));
}

// Mirrors the engine's status and level in the panel and passes its signals on as the page's own,
// so listeners can connect to the page alone.
void KervaniEffectsPage::ConnectEngine()
{
    connect(engine, &KervaniMusicEngine::StatusChanged, this, [this](const QString& status) {
        music_status->setText(status);
        emit MusicStatusChanged(status);
    });
    connect(engine, &KervaniMusicEngine::LevelChanged, this, [this](int percent) {
        music_level->setText(tr("输入电平：%1%").arg(percent));
        emit MusicLevelChanged(percent);
    });
    connect(engine, &KervaniMusicEngine::BeatChanged, this, &KervaniEffectsPage::MusicBeatChanged);
    connect(engine, &KervaniMusicEngine::PitchChanged, this, &KervaniEffectsPage::MusicPitchChanged);
    connect(engine, &KervaniMusicEngine::RunningChanged, this, [this](bool running) {
        music_apply->setText(tr("应用灯效"));
        // Only stopping clears the level here; while music runs, LevelChanged keeps it up to date.
        if(!running)
        {
            music_level->setText(tr("输入电平：--"));
            emit StatusMessage(tr("音乐灯效已停止"));
        }
        emit MusicStateChanged(running);
    });
}

// ---- Music options

KervaniMusicOptions KervaniEffectsPage::CurrentMusicOptions() const
{
    // Combines the widget values with the fields that the last LoadMusicOptions kept in
    // widgetless, so options that have no control on this panel are not lost when the panel is
    // applied again.
    KervaniMusicOptions o;
    o.source                = music_source->currentData().toString();
    o.palette               = music_palette->currentData().toString();
    o.color                 = music_color->Color();
    o.brightness_min        = music_brightness_min.slider->value();
    o.brightness_max        = music_brightness_max.slider->value();
    o.sensitivity           = music_sensitivity.slider->value();
    o.noise_gate            = music_noise_gate.slider->value();
    o.speed                 = music_speed.slider->value();
    o.volume_jump           = music_volume_jump->isChecked();
    o.beat_color_switch     = widgetless.beat_color_switch;
    o.vu_meter              = widgetless.vu_meter;
    o.color_saturation      = widgetless.color_saturation;
    o.switch_mode           = widgetless.switch_mode;
    o.region_enabled        = widgetless.region_enabled;
    o.color_enabled         = widgetless.color_enabled;
    o.color_dynamic_enabled = widgetless.color_dynamic_enabled;
    o.brightness_enabled    = widgetless.brightness_enabled;
    // With nothing loaded, the list that a new KervaniMusicOptions starts with is kept.
    if(!widgetless.custom_colors.empty())
    {
        o.custom_colors = widgetless.custom_colors;
    }
    return o;
}

// Fills the panel without emitting MusicOptionsEdited, changing the dirty flag or touching the
// engine. An empty custom colour list is replaced by the default one.
void KervaniEffectsPage::LoadMusicOptions(const KervaniMusicOptions& options)
{
    // Only the values without a widget are kept; the widgets hold the rest.
    widgetless = options;
    if(widgetless.custom_colors.empty())
    {
        widgetless.custom_colors = KervaniMusicOptions().custom_colors;
    }
    if(widgetless.custom_colors.size() > MAX_MUSIC_COLORS)
    {
        widgetless.custom_colors.resize(MAX_MUSIC_COLORS);
    }
    // A missing switch mode is derived from the boolean option: true gives beat, false gives
    // smooth.
    if(widgetless.switch_mode.isEmpty())
    {
        widgetless.switch_mode = widgetless.beat_color_switch ? QStringLiteral("beat") : QStringLiteral("smooth");
    }

    {
        // Without the blockers each assignment would emit MusicOptionsEdited with a mix of old and
        // new values and mark running music as dirty. The braces end the blocking once these four
        // widgets are set.
        QSignalBlocker block_source(music_source);
        QSignalBlocker block_palette(music_palette);
        QSignalBlocker block_color(music_color);
        QSignalBlocker block_jump(music_volume_jump);
        int            source_index = music_source->findData(options.source);
        // findData returns -1 for an unknown key, and the current choice then stays.
        if(source_index >= 0)
        {
            music_source->setCurrentIndex(source_index);
        }
        int palette_index = music_palette->findData(options.palette);
        if(palette_index >= 0)
        {
            music_palette->setCurrentIndex(palette_index);
        }
        music_color->SetColor(options.color, false);
        music_volume_jump->setChecked(options.volume_jump);
    }
    // The palette handler was blocked above, so the colour row has to be updated here.
    ShowSolidColorRow();
    // The limits repeat the slider ranges set in BuildMusicPanel and must change with them; a
    // sensitivity of 500 becomes 300.
    SetSliderValue(music_brightness_min.slider, music_brightness_min.value, std::clamp(options.brightness_min, 0, 100));
    SetSliderValue(music_brightness_max.slider, music_brightness_max.value, std::clamp(options.brightness_max, 0, 100));
    SetSliderValue(music_sensitivity.slider, music_sensitivity.value, std::clamp(options.sensitivity, 20, 300));
    SetSliderValue(music_noise_gate.slider, music_noise_gate.value, std::clamp(options.noise_gate, 0, 100));
    SetSliderValue(music_speed.slider, music_speed.value, std::clamp(options.speed, 0, 200));

    LOG_INFO("[MusicVerify] effects set options: vu=%d saturation=%d switch=%s running=%d",
             widgetless.vu_meter ? 1 : 0, widgetless.color_saturation, qUtf8Printable(widgetless.switch_mode), IsMusicRunning() ? 1 : 0);
}

// Emits only on a real change. ApplyMusicToTargets writes the flag itself instead, so that each
// successful apply is announced even if nothing was dirty.
void KervaniEffectsPage::SetDirty(bool value)
{
    if(dirty == value)
    {
        return;
    }
    dirty = value;
    emit MusicDirtyChanged(dirty);
}

// Edits are pending only in relation to a running engine; while music is stopped, an apply from
// the panel reads the current values anyway.
void KervaniEffectsPage::MarkMusicDirty()
{
    if(IsMusicRunning() && !dirty)
    {
        SetDirty(true);
    }
}

// Running targets keep their old options until the next apply. The dirty flag is updated first, so
// MusicDirtyChanged reaches listeners before MusicOptionsEdited does.
void KervaniEffectsPage::OnMusicOptionEdited()
{
    MarkMusicDirty();
    emit MusicOptionsEdited(CurrentMusicOptions());
}

// ---- Music operations

void KervaniEffectsPage::ApplyMusicToActiveDevices()
{
    ApplyMusicToTargets(active_devices);
}

// Gives all targets one set of options: the one passed in or, without one, the panel's. A running
// engine gets the targets added or updated one by one, with no call for targets outside the list;
// otherwise the engine is started with them.
void KervaniEffectsPage::ApplyMusicToTargets(const std::vector<RGBController*>& targets,
                                             const std::optional<KervaniMusicOptions>& options)
{
    if(engine == nullptr)
    {
        return;
    }
    if(targets.empty())
    {
        const QString text = tr("请先选中要应用的组或设备");
        emit StatusMessage(text);
        emit MusicStatusChanged(text);
        return;
    }
    // Works on a copy, because UsePresetColors may replace the colour list; neither the caller's
    // options nor widgetless change.
    KervaniMusicOptions o = options ? *options : CurrentMusicOptions();
    UsePresetColors(o);
    LOG_INFO("[KervaniMusicUI] apply requested: targets=%zu running=%d source=%s palette=%s", targets.size(),
             IsMusicRunning() ? 1 : 0, qUtf8Printable(o.source), qUtf8Printable(o.palette));

    if(engine->IsRunning())
    {
        int applied = 0;
        for(RGBController* controller : targets)
        {
            applied += engine->AddOrUpdateTarget(controller, o) ? 1 : 0;
        }
        // A refused device does not fail the whole call: with one of three accepted, the message
        // reports 1. If none is accepted, the dirty flag stays as it was.
        if(applied == 0)
        {
            const QString text = tr("选中的设备不支持 Direct 模式，无法应用音乐灯效");
            emit StatusMessage(text);
            emit MusicStatusChanged(text);
            return;
        }
        dirty = false;
        emit MusicDirtyChanged(false);
        music_apply->setText(tr("应用灯效"));
        emit StatusMessage(PluralForms(tr("音乐灯效已应用到 %1 台设备"), { applied }).arg(applied));
        emit MusicTargetsChanged();
        return;
    }

    if(engine->Start(targets, o))
    {
        music_apply->setText(tr("应用灯效"));
        music_level->setText(tr("输入电平：%1%").arg(0));
        dirty = false;
        emit MusicDirtyChanged(false);
        emit StatusMessage(tr("音乐灯效已启动"));
        emit MusicTargetsChanged();
        return;
    }
    // A failed start ends with MusicStopped, the same signal that StopMusic sends when asked to
    // restore. The dirty flag is not changed.
    LOG_WARNING("[KervaniMusicUI] engine start failed");
    music_apply->setText(tr("应用灯效"));
    emit MusicStatusChanged(tr("音乐灯效启动失败"));
    emit MusicStopped();
}

// Starts music again from saved targets that may each have their own options. Start takes a single
// set for all devices, so the individual sets are applied in a second pass.
void KervaniEffectsPage::RestoreMusic(const std::vector<KervaniMusicTarget>& saved)
{
    std::vector<RGBController*>      devices;
    std::vector<KervaniMusicOptions> options;
    for(const KervaniMusicTarget& entry : saved)
    {
        KervaniMusicOptions o = entry.options;
        UsePresetColors(o);
        // Options are stored even for entries without a controller, so that index i means the same
        // entry in saved and in options. For null, A, B the devices are A and B, and options[1]
        // still belongs to A.
        options.push_back(std::move(o));
        if(entry.controller != nullptr)
        {
            devices.push_back(entry.controller);
        }
    }
    if(engine == nullptr || devices.empty())
    {
        return;
    }
    // front() is valid because a device in the list implies at least one saved entry. Its values
    // serve the other devices only until the loop below gives each its own.
    if(!engine->Start(devices, options.front()))
    {
        emit MusicStatusChanged(tr("音乐灯效启动失败"));
        emit MusicStopped();
        return;
    }
    for(std::size_t i = 0; i < saved.size(); i++)
    {
        if(saved[i].controller != nullptr)
        {
            engine->AddOrUpdateTarget(saved[i].controller, options[i]);
        }
    }
    SetDirty(false);
    emit MusicTargetsChanged();
}

// Stops the engine and resets the dirty flag, the button and the labels, and may also be called
// when nothing is running. MusicTargetsChanged is emitted in either case, MusicStopped only when
// restore is set and music was running.
void KervaniEffectsPage::StopMusic(bool restore)
{
    // Has to be read before Stop(), because afterwards the engine can no longer tell whether music
    // was running.
    const bool was_running = IsMusicRunning();
    LOG_INFO("[KervaniMusicUI] stop requested: running=%d restore=%d active=%zu", was_running ? 1 : 0, restore ? 1 : 0,
             active_devices.size());
    if(engine != nullptr)
    {
        engine->Stop();
    }
    SetDirty(false);
    emit MusicTargetsChanged();
    music_apply->setText(tr("应用灯效"));
    // Comes after Stop(), so that these texts replace any status shown while the engine was
    // stopping.
    ResetMusicLabels();
    if(restore && was_running)
    {
        emit MusicStopped();
    }
}

// Returns 0 if none of the listed devices has running music, 1 if those that do share the same
// options, and 2 if they differ. For 1 and 2 the panel is loaded with the options of the first
// such device.
int KervaniEffectsPage::ProbeMusicLanes(const std::vector<RGBController*>& list)
{
    if(!IsMusicRunning())
    {
        return 0;
    }
    std::vector<RGBController*> targets;
    // Keeps the order of the list, so the first match decides what the panel shows. Null entries
    // are dropped here, which the GetName() call below depends on.
    std::copy_if(list.begin(), list.end(), std::back_inserter(targets),
                 [this](RGBController* c) { return c != nullptr && engine->HasTarget(c); });
    if(targets.empty())
    {
        return 0;
    }
    const KervaniMusicOptions base  = engine->TargetOptions(targets.front());
    bool                      mixed = false;
    for(RGBController* controller : targets)
    {
        KervaniMusicOptions o = engine->TargetOptions(controller);
        LOG_DEBUG("[KervaniMusicUI] lane probe: %s sens=%d palette=%s base_sens=%d", controller->GetName().c_str(),
                 o.sensitivity, qUtf8Printable(o.palette), base.sensitivity);
        // One difference settles the answer, so the remaining targets are not compared.
        if(!SameMusicOptions(o, base))
        {
            mixed = true;
            break;
        }
    }
    LoadMusicOptions(base);
    LOG_INFO("[KervaniMusicUI] load options for %zu applied target(s): mixed=%d", targets.size(), mixed ? 1 : 0);
    return mixed ? 2 : 1;
}

// Takes devices out of the running music while the remaining ones play on. An empty list or a
// stopped engine makes this a no-op, so callers need not check first.
void KervaniEffectsPage::RemoveMusicTargets(const std::vector<RGBController*>& list)
{
    if(engine == nullptr || list.empty() || !engine->IsRunning())
    {
        return;
    }
    engine->RemoveTargets(list);
    const std::size_t remaining = engine->TargetCount();
    LOG_INFO("[KervaniMusicUI] removed %zu target(s) for a normal effect; remaining=%zu", list.size(), remaining);
    // StopMusic emits MusicTargetsChanged itself, hence the return before the emit below.
    if(remaining == 0)
    {
        StopMusic(false);
        return;
    }
    emit MusicTargetsChanged();
}

void KervaniEffectsPage::ApplyPendingMusic()
{
    LOG_INFO("[KervaniMusicUI] apply pending: pending=%d active=%zu", 0, active_devices.size());
}

void KervaniEffectsPage::SetMusicDeviceOutput(bool enabled)
{
    if(engine != nullptr)
    {
        engine->SetDeviceOutput(enabled);
    }
}

// Returns the list by value, so a caller such as KeepOnlyDevices can go through it independently
// of later removals; without an engine it is empty.
std::vector<KervaniMusicTarget> KervaniEffectsPage::MusicTargets() const
{
    return engine != nullptr ? engine->Targets() : std::vector<KervaniMusicTarget>();
}

// A true result also means that engine is not null, which ProbeMusicLanes relies on when it uses
// the pointer directly.
bool KervaniEffectsPage::IsMusicRunning() const
{
    return engine != nullptr && engine->IsRunning();
}
