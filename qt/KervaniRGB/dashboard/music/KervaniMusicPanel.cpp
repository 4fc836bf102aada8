// The music panel of the side stack: audio source, region, colours,
// brightness and the reaction to the sound, with the start button.
#include "KervaniDashboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "KervaniMusicEngine.h"
#include "KervaniWidgetHelpers.h"

namespace
{

// Builds the music panel, keeps its widgets in music_ui and hands them to the editing code. The
// helpers make combos, labelled rows and switches; BuildMusicPanel gives the controls their start
// values, places them in rows and stacks those in a scroll area between a header and a footer that
// do not scroll. The editing signals are connected after that, so setting start values commits
// nothing. Each section switch refers to its on/off label through a property, which lets
// SyncMusicSwitchLabel refresh the label while signals are blocked.
constexpr int PANEL_WIDTH       = 400;
constexpr int ROW_LABEL_WIDTH   = 76;
constexpr int VALUE_LABEL_WIDTH = 42;
constexpr int SWITCH_WIDTH      = 38;
constexpr int SWITCH_HEIGHT     = 20;
constexpr int STATE_LABEL_WIDTH = 18;
constexpr int COLOR_BUTTON_SIZE = 26;

const char* const SWITCH_STYLE =
    "QCheckBox::indicator{width:34px;height:18px;border-radius:9px;background:#3A3150;border:1px solid #5D4A78;}"
    "QCheckBox::indicator:checked{background:#B56BFF;border:1px solid #D89CFF;}";
const char* const SWITCH_ON_STYLE  = "color:#59E3A7; font-size:11px;";
const char* const SWITCH_OFF_STYLE = "color:#8F7EA8; font-size:11px;";
// Key shared by AddSwitchStateLabel, which stores the label on the switch, and
// SyncMusicSwitchLabel, which looks it up.
const char* const STATE_LABEL_PROPERTY = "kervani_switch_label";

// Item texts and data of the three selectors, in order.
struct ComboItem
{
    // Source text, marked for translation in the tables and translated when MakeCombo fills the
    // combo.
    const char* text;
    // The id kept in the options and compared in the editing code; changing one here means
    // changing those comparisons too.
    const char* data;
};
constexpr ComboItem SOURCE_ITEMS[] = {
    { QT_TR_NOOP("系统声音"), "system" },
    { QT_TR_NOOP("麦克风"), "mic" },
};
// The first entry is both the start selection and the fallback for an unknown id. It shares its id
// with the second, and findData returns the first match, so a loaded "preset_aurora" selects the
// first entry even if the user had picked the second.
constexpr ComboItem PALETTE_ITEMS[] = {
    { QT_TR_NOOP("默认"), "preset_aurora" },   { QT_TR_NOOP("极光"), "preset_aurora" },
    { QT_TR_NOOP("霓虹"), "preset_neon" },     { QT_TR_NOOP("日落"), "preset_sunset" },
    { QT_TR_NOOP("深海"), "preset_ocean" },    { QT_TR_NOOP("森林"), "preset_forest" },
    { QT_TR_NOOP("白色"), "preset_white" },    { QT_TR_NOOP("自定义配色"), "custom" },
    { QT_TR_NOOP("全彩光谱"), "rainbow" },     { QT_TR_NOOP("随机流动"), "random" },
    { QT_TR_NOOP("固定颜色"), "solid" },
};
// The first entry is the fallback for an unknown mode. The "beat" id also sets the beat flag when
// the options are read back.
constexpr ComboItem SWITCH_MODE_ITEMS[] = {
    { QT_TR_NOOP("渐变"), "smooth" },
    { QT_TR_NOOP("节拍"), "beat" },
    { QT_TR_NOOP("随机"), "random" },
    { QT_TR_NOOP("固定"), "fixed" },
};

// The array's length is deduced from the table, so entries can be added without keeping a count.
template<std::size_t N>
QComboBox* MakeCombo(const ComboItem (&items)[N], const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for(const ComboItem& item : items)
    {
        combo->addItem(KervaniDashboard::tr(item.text), QString::fromLatin1(item.data));
    }
    return combo;
}

QLabel* MakeRowLabel(const QString& text, QWidget* parent)
{
    QLabel* label = MakeLabel(text, "muted", parent);
    label->setFixedWidth(ROW_LABEL_WIDTH);
    // A longer English name goes on to a second line rather than being cut.
    label->setWordWrap(true);
    return label;
}

// A row widget under the content widget with a horizontal layout of margins 0.
QWidget* MakeRow(QWidget* parent, QHBoxLayout*& layout, int spacing = -1)
{
    auto* row = new QWidget(parent);
    layout    = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The default of -1 leaves the style's own spacing in place, while 0 is a real value and sets
    // no gap.
    if(spacing >= 0)
    {
        layout->setSpacing(spacing);
    }
    return row;
}

QPushButton* MakeColorCountButton(const QString& text, const QString& tooltip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("secondaryButton"));
    button->setFixedSize(COLOR_BUTTON_SIZE, COLOR_BUTTON_SIZE);
    button->setToolTip(tooltip);
    return button;
}

void ShowSwitchState(QLabel* label, bool on)
{
    label->setText(on ? KervaniDashboard::tr("开") : KervaniDashboard::tr("关"));
    label->setStyleSheet(QString::fromLatin1(on ? SWITCH_ON_STYLE : SWITCH_OFF_STYLE));
}

} // namespace

QString MusicPercentText(int value)
{
    return QStringLiteral("%1%").arg(value);
}

// The on/off label beside a switch shows the switch's state (also after a
// change with its signals blocked).
void SyncMusicSwitchLabel(QCheckBox* box)
{
    if(box == nullptr)
    {
        return;
    }
    // A box without a stored label gives a null pointer here and is skipped, as with the volume
    // and beat boxes, which carry their own text.
    if(auto* label = qobject_cast<QLabel*>(box->property(STATE_LABEL_PROPERTY).value<QObject*>()))
    {
        ShowSwitchState(label, box->isChecked());
    }
}

// Needs music_ui.content to be set, since the row is created under it. The row itself is not
// returned: callers reach it as the slider's parent, both to place it in the column and to hide
// it.
std::pair<QSlider*, QLabel*> KervaniDashboard::MakeMusicSliderRow(const QString& text, int minimum, int maximum,
                                                                  int value)
{
    QHBoxLayout* layout = nullptr;
    QWidget*     row    = MakeRow(music_ui.content, layout, 8);
    auto*        slider = new QSlider(Qt::Horizontal, row);
    // The range comes before the value because a new slider ends at 99: a start value of 100 set
    // first would be cut to 99 and stay there.
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    QLabel* value_label = MakeLabel(MusicPercentText(slider->value()), "muted", row);
    value_label->setFixedWidth(VALUE_LABEL_WIDTH);
    value_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(MakeRowLabel(text, row), 0);
    layout->addWidget(slider, 1);
    layout->addWidget(value_label, 0);
    return { slider, value_label };
}

void KervaniDashboard::SetupMusicSwitch(QCheckBox* box, const QString& tooltip)
{
    box->setText(QString());
    // Leaves room for the indicator, which takes 34 + 2 by 18 + 2 pixels with its border.
    box->setFixedSize(SWITCH_WIDTH, SWITCH_HEIGHT);
    box->setToolTip(tooltip);
    box->setStyleSheet(QString::fromLatin1(SWITCH_STYLE));
}

void KervaniDashboard::AddSwitchStateLabel(QCheckBox* box, QHBoxLayout* layout)
{
    // Shares the switch's parent, so the switch must have been created in its final row. Hiding
    // that row then hides the label as well.
    auto* label = new QLabel(box->parentWidget());
    label->setFixedWidth(STATE_LABEL_WIDTH);
    label->setAlignment(Qt::AlignCenter);
    ShowSwitchState(label, box->isChecked());
    // Stored as a plain QObject pointer because that is the type SyncMusicSwitchLabel asks for; a
    // QLabel pointer would be stored under another type.
    box->setProperty(STATE_LABEL_PROPERTY, QVariant::fromValue(static_cast<QObject*>(label)));
    layout->addWidget(label);
    // The label is the context object, so the connection ends with it and the lambda cannot run on
    // a deleted label.
    connect(box, &QCheckBox::toggled, label, [label](bool on) { ShowSwitchState(label, on); });
}

// Creates the widgets first, then the rows, then the column that sets their order on screen. Call
// it once: a second call would overwrite the pointers in music_ui while the first panel still
// exists.
QFrame* KervaniDashboard::BuildMusicPanel()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("colorPanel"));
    frame->setFixedWidth(PANEL_WIDTH);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    music_ui.panel = frame;

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(MakeLabel(tr("音乐灯效"), "pageTitle", frame));
    // The status takes the rest of the row, right-aligned, and wraps a long text rather than cut it.
    music_ui.state_label = MakeLabel(tr("未启动"), "muted", frame);
    music_ui.state_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    music_ui.state_label->setWordWrap(true);
    header->addWidget(music_ui.state_label, 1);
    layout->addLayout(header, 0);

    auto* scroll = new QScrollArea(frame);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea{background:transparent;border:none;}QScrollArea>QWidget>QWidget{background:transparent;}"));
    // Has no parent yet; the scroll area takes ownership in setWidget below.
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("musicPanelContent"));
    content->setStyleSheet(QStringLiteral("QWidget#musicPanelContent{background:transparent;}"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(8);
    // Must be set before the first MakeMusicSliderRow call, which uses it as the parent of the
    // row.
    music_ui.content = content;

    KervaniMusicPanelWidgets& ui = music_ui;
    ui.source_combo              = MakeCombo(SOURCE_ITEMS, "musicSourceCombo", content);
    ui.palette_combo             = MakeCombo(PALETTE_ITEMS, "musicPaletteCombo", content);
    // The panel starts on the first palette's colours.
    if(std::vector<QColor> preset = MusicPresetColors(ui.palette_combo->currentData().toString()); !preset.empty())
    {
        music_options.custom_colors = std::move(preset);
    }
    ui.switch_mode_label = MakeLabel(tr("颜色切换方式"), "muted", content);
    ui.switch_mode_combo = MakeCombo(SWITCH_MODE_ITEMS, "musicSwitchCombo", content);
    ui.switch_mode_combo->setMinimumWidth(110);

    // tie writes the slider and its label into music_ui in one step. The ranges given here are
    // also the limits LoadSlider clamps loaded options to, for example 20 to 300 for the
    // sensitivity.
    std::tie(ui.brightness_min, ui.brightness_min_value) = MakeMusicSliderRow(tr("最低亮度"), 0, 100, 0);
    std::tie(ui.brightness_max, ui.brightness_max_value) = MakeMusicSliderRow(tr("最高亮度"), 0, 100, 100);
    std::tie(ui.saturation, ui.saturation_value)         = MakeMusicSliderRow(tr("色彩饱和度"), 0, 100, 100);
    std::tie(ui.sensitivity, ui.sensitivity_value)       = MakeMusicSliderRow(tr("灵敏度"), 20, 300, 100);
    std::tie(ui.noise_gate, ui.noise_gate_value)         = MakeMusicSliderRow(tr("噪声门限"), 0, 100, 0);
    std::tie(ui.speed, ui.speed_value)                   = MakeMusicSliderRow(tr("流动速度"), 0, 200, 55);

    ui.volume_jump_box = new QCheckBox(tr("随音量大小跳动"), content);
    ui.volume_jump_box->setChecked(true);
    ui.vu_meter_box = new QCheckBox(tr("按音量点亮灯珠（音响条）"), content);
    ui.vu_meter_box->setToolTip(tr("音量越大，点亮的灯珠越多；其余灯珠熄灭"));
    ui.beat_box = new QCheckBox(tr("跟随音乐节拍切换颜色"), content);
    // Kept out of the column and hidden, yet it must exist: ConnectMusicPanel connects it and the
    // switch mode handler sets it without a null check.
    ui.beat_box->hide();
    ui.level_label  = MakeLabel(tr("输入电平：--"), "muted", content);
    ui.target_label = MakeLabel(tr("应用目标：整机"), "muted", content);
    ui.target_label->setWordWrap(true);

    // A section title, a stretch, the switch and its on/off label.
    auto switch_header = [this](QWidget* parent, QHBoxLayout* row, const QString& title, QCheckBox*& box,
                                const QString& tooltip) {
        row->setSpacing(8);
        row->addWidget(MakeLabel(title, "sectionTitle", parent));
        row->addStretch(1);
        // box is a reference to the pointer in music_ui, so this assignment is what fills the
        // member for the caller.
        box = new QCheckBox(parent);
        SetupMusicSwitch(box, tooltip);
        // Checked before the label is added, because AddSwitchStateLabel takes its first text from
        // the current state.
        box->setChecked(true);
        row->addWidget(box);
        AddSwitchStateLabel(box, row);
    };
    // The three section headers are plain layouts and stay visible when their section is switched
    // off, so the switch can be reached to turn it on again.
    auto* region_header = new QHBoxLayout();
    switch_header(content, region_header, tr("区域"), ui.region_switch, tr("区域设置开关：关闭时整机全区域"));
    auto* color_header = new QHBoxLayout();
    switch_header(content, color_header, tr("颜色"), ui.color_switch, tr("颜色设置开关：关闭时静态白色"));
    QHBoxLayout* dynamic_layout = nullptr;
    // A widget and not a bare layout, since the whole line disappears when colour is off.
    ui.color_dynamic_row        = MakeRow(content, dynamic_layout, 8);
    switch_header(ui.color_dynamic_row, dynamic_layout, tr("颜色动态"), ui.color_dynamic_switch,
                  tr("颜色动态开关：关闭时颜色固定"));
    auto* brightness_header = new QHBoxLayout();
    switch_header(content, brightness_header, tr("亮度"), ui.brightness_switch, tr("亮度设置开关：关闭时固定 100%"));

    QHBoxLayout* row_layout = nullptr;
    QWidget*     source_row = MakeRow(content, row_layout);
    row_layout->addWidget(MakeRowLabel(tr("音频来源"), source_row));
    // The combo was made under content; moving it into the row makes it show and hide with that
    // row. The palette combo below depends on this when colour is off.
    ui.source_combo->setParent(source_row);
    row_layout->addWidget(ui.source_combo, 1);

    // row_layout now points to the new row's layout, so whatever belongs to the previous row has
    // to be added before this call.
    ui.palette_row = MakeRow(content, row_layout);
    row_layout->addWidget(MakeRowLabel(tr("配色方案"), ui.palette_row));
    ui.palette_combo->setParent(ui.palette_row);
    row_layout->addWidget(ui.palette_combo, 1);

    ui.preset_row = MakeRow(content, row_layout, 5);
    row_layout->addWidget(MakeRowLabel(tr("颜色组"), ui.preset_row));
    ui.preset_swatch_layout = new QHBoxLayout();
    ui.preset_swatch_layout->setContentsMargins(0, 0, 0, 0);
    ui.preset_swatch_layout->setSpacing(5);
    // Holds the place until RebuildMusicPaletteSwatches clears the layout and puts swatches and a
    // new stretch there.
    ui.preset_swatch_layout->addStretch(1);
    row_layout->addLayout(ui.preset_swatch_layout, 1);
    // The preset, fixed and custom rows start hidden; UpdateMusicSectionVisibility at the end
    // shows the one that fits the palette.
    ui.preset_row->hide();

    ui.fixed_color_row = MakeRow(content, row_layout);
    row_layout->addWidget(MakeRowLabel(tr("固定颜色"), ui.fixed_color_row));
    ui.fixed_color_button = new QPushButton(ui.fixed_color_row);
    ui.fixed_color_button->setCursor(Qt::PointingHandCursor);
    ui.fixed_color_button->setFixedHeight(28);
    row_layout->addWidget(ui.fixed_color_button, 1);
    ui.fixed_color_row->hide();

    ui.custom_color_row = MakeRow(content, row_layout, 4);
    row_layout->addWidget(MakeRowLabel(tr("自定义颜色"), ui.custom_color_row));
    ui.remove_color_button = MakeColorCountButton(QStringLiteral("−"), tr("删除最后一个自定义颜色"), ui.custom_color_row);
    ui.add_color_button    = MakeColorCountButton(QStringLiteral("+"), tr("添加自定义颜色（最多 8 个）"), ui.custom_color_row);
    // Separate from the row's own layout so that a rebuild can clear the swatches and leave the
    // name and the two count buttons alone.
    ui.custom_swatch_layout = new QHBoxLayout();
    ui.custom_swatch_layout->setContentsMargins(0, 0, 0, 0);
    ui.custom_swatch_layout->setSpacing(4);
    row_layout->addWidget(ui.remove_color_button);
    row_layout->addLayout(ui.custom_swatch_layout, 1);
    row_layout->addWidget(ui.add_color_button);
    ui.custom_color_row->hide();

    // A layout cannot be hidden as a whole, which is why the label and the combo are shown and
    // hidden one by one elsewhere.
    auto* switch_mode_row = new QHBoxLayout();
    switch_mode_row->setSpacing(8);
    switch_mode_row->addWidget(ui.switch_mode_label, 1);
    switch_mode_row->addWidget(ui.switch_mode_combo, 0);

    QLabel* description = MakeLabel(tr("采集系统声音或麦克风，实时驱动灯珠频谱、低音脉冲和颜色流动。"), "muted", content);
    description->setWordWrap(true);
    column->addWidget(description);
    column->addWidget(MakeLabel(tr("音频来源"), "sectionTitle", content));
    column->addWidget(source_row);
    // The parent is the row widget from MakeMusicSliderRow, so the name and percentage come along
    // with the slider.
    column->addWidget(ui.sensitivity->parentWidget());
    column->addWidget(ui.noise_gate->parentWidget());
    column->addWidget(ui.level_label);
    column->addLayout(region_header);
    column->addWidget(ui.target_label);
    column->addWidget(ui.vu_meter_box);
    column->addLayout(color_header);
    column->addWidget(ui.palette_row);
    column->addWidget(ui.preset_row);
    column->addWidget(ui.fixed_color_row);
    column->addWidget(ui.custom_color_row);
    column->addWidget(ui.saturation->parentWidget());
    column->addWidget(ui.color_dynamic_row);
    column->addLayout(switch_mode_row);
    column->addWidget(ui.speed->parentWidget());
    column->addLayout(brightness_header);
    column->addWidget(ui.brightness_min->parentWidget());
    column->addWidget(ui.brightness_max->parentWidget());
    column->addWidget(ui.volume_jump_box);
    // Takes up the spare height, so the rows stay together at the top when sections are hidden.
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout();
    footer->setSpacing(8);
    ui.hint_label   = MakeLabel(tr("●  待应用"), "muted", frame);
    ui.start_button = MakePointingButton(tr("启动灯效"), "primaryButton", frame);
    ui.start_button->setMinimumHeight(36);
    ui.start_button->setMinimumWidth(128);
    footer->addWidget(ui.hint_label, 1);
    footer->addWidget(ui.start_button, 0);
    layout->addLayout(footer, 0);

    // Comes after the last widget, the start button, because it connects them all without null
    // checks.
    ConnectMusicPanel();
    UpdateMusicFixedColorButton();
    UpdateMusicTargetText();
    // Nothing has been signalled so far, so the first state is applied by hand. With the colour
    // switch on this also draws the first preset's swatches, from the colours stored above.
    UpdateMusicSectionVisibility();
    return frame;
}
