// The effects panel of the dashboard's right column: colour slot_count, colour
// pickers, brightness, speed and direction, the temperature colours, the
// status line and the apply button.
#include "KervaniDashboard.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "ColorWheel.h"
#include "KervaniBridge.h"
#include "KervaniColorDialog.h"
#include "KervaniElidedText.h"
#include "KervaniLanguage.h"
#include "KervaniWidgetHelpers.h"

namespace
{

constexpr int PANEL_WIDTH                 = 400;
// Also the wait before the first reading, as a QTimer fires one interval after its start.
constexpr int TEMPERATURE_REFRESH_MS      = 1500;
constexpr int TEMPERATURE_LOW_MAX_C       = 45; // green up to here
constexpr int TEMPERATURE_MIDDLE_MAX_C    = 65; // yellow up to here, red above
// Limits RandomizeColors() also when the effect has more slots.
constexpr int MAX_RANDOM_COLORS           = 8;

// The sixteen entries fill two rows of the eight-column grid in BuildColorArea().
const char* const COMMON_COLORS[] = { "#FFFFFF", "#000000", "#FF4D4D", "#FF8A3D", "#FFD93D", "#6BFF8A",
                                      "#3DDC97", "#3DDCFF", "#3D7BFF", "#8A5CFF", "#D86BFF", "#FF5CA8",
                                      "#A0A0A0", "#4A4A4A", "#7A4A2A", "#FFB6C1" };

// The title is a UTF-8 source text, translated for the button. The colors are separated by commas
// and parsed by ApplyPalettePreset(). The background goes into the style sheet as it stands and is
// not derived from colors, so a change to one needs a matching change to the other.
struct PalettePreset
{
    const char* title;
    const char* colors;
    const char* background;
};

// Seven entries at four to a row leave cell (1, 3) for the random button; an eighth would land on
// that same cell.
const PalettePreset PALETTE_PRESETS[] = {
    { "极光", "#6A2CFF,#D86BFF,#5CE1FF,#FF7AE0,#8A5CFF",
      "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #6A2CFF,stop:1 #5CE1FF)" },
    { "霓虹", "#FF3D81,#FF8A00,#FFE600,#00E5FF,#7C4DFF",
      "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #FF3D81,stop:1 #FFE600)" },
    { "日落", "#FF6B6B,#FFA94D,#FFD43B,#FF8787,#C2255C",
      "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #FF6B6B,stop:1 #FFD43B)" },
    { "深海", "#0B3D91,#1E88E5,#00BCD4,#26C6DA,#80DEEA",
      "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #0B3D91,stop:1 #26C6DA)" },
    { "森林", "#1B5E20,#43A047,#8BC34A,#CDDC39,#009688",
      "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #1B5E20,stop:1 #CDDC39)" },
    { "白色", "#FFFFFF", "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #FFFFFF,stop:1 #D8D8D8)" },
    { "彩虹", "#FF0000,#FF7F00,#FFFF00,#00FF00,#00BFFF,#0000FF,#8B00FF,#FF00FF",
      "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #FF0000,stop:0.15 #FF7F00,stop:0.3 #FFFF00,stop:0.45 #00FF00,"
      "stop:0.6 #00BFFF,stop:0.75 #0000FF,stop:0.9 #8B00FF,stop:1 #FF00FF)" },
};

const char* const APPLY_BUTTON_STYLE =
    "QPushButton {  background-color:qlineargradient(x1:0, y1:0, x2:1, y2:0,                                    "
    "stop:0 #8A5CFF, stop:1 #D86BFF);  border:1px solid #B98CFF; border-radius:11px;  color:#FFFFFF; font-size:14px; "
    "font-weight:700;}QPushButton:hover {  background-color:qlineargradient(x1:0, y1:0, x2:1, y2:0,                 "
    "                   stop:0 #9A6CFF, stop:1 #E47BFF);  border-color:#E4C4FF;}QPushButton:pressed { "
    "background-color:#7A4CFF; }";

const char* const RANDOM_BUTTON_STYLE =
    "QPushButton { background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #FF3D81,stop:0.5 #8A5CFF,stop:1 #00E5FF); "
    "border:1px solid #F4EEFF; border-radius:8px; color:#FFFFFF; font-size:10px; font-weight:600; }"
    "QPushButton:hover { border:2px solid #FFFFFF; }";

// The gradient runs from the colour to a shade made by darker(118), which divides the brightness
// by 1.18. The colour is fixed in the returned text, so a button needs a new style after each
// change.
QString TemperatureColorButtonStyle(const QColor& color)
{
    return QStringLiteral("QPushButton {  border-radius:16px;  border:1px solid rgba(255,255,255,0.22);  padding:6px;  "
                          "color:#111111;  font-weight:600;  font-size:12px;  "
                          "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,    stop:0 %1, stop:1 %2);}"
                          "QPushButton:hover {  border:2px solid rgba(255,255,255,0.55);}"
                          "QPushButton:pressed {  border:2px solid rgba(0,0,0,0.35);}")
        .arg(color.name(), color.darker(118).name());
}

// Colours the reading by fixed limits: 45 is still green, 46 to 65 yellow, 66 red. The colours
// picked for the effect play no part here.
const char* TemperatureColorName(int celsius)
{
    if(celsius <= TEMPERATURE_LOW_MAX_C)
    {
        return "#6BFF8A";
    }
    return celsius <= TEMPERATURE_MIDDLE_MAX_C ? "#FFD93D" : "#FF5C5C";
}

// Row titles are wider with the English texts.
int RowTitleWidth()
{
    return IsEnglishUi() ? 78 : 38;
}

QLabel* MakeMuted(const QString& text, QWidget* parent)
{
    return MakeLabel(text, "muted", parent);
}

// A titled 0..100 slider row with its value label; the title is returned in *title.
QSlider* AddSliderRow(QVBoxLayout* layout, const QString& text, int value, QWidget* parent, QLabel** title,
                      QLabel** value_label)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    *title = MakeMuted(text, parent);
    (*title)->setFixedWidth(RowTitleWidth());
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // The range goes first because setValue() cuts to the range in force. The QSlider default ends
    // at 99, so a stored 100 would turn into 99.
    slider->setRange(0, 100);
    // No handler is connected yet, so the start value does not mark the effect as pending.
    slider->setValue(value);
    *value_label = MakeMuted(QString(), parent);
    (*value_label)->setFixedWidth(38);
    (*value_label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(*title);
    // Title and value label have fixed widths and the slider takes the rest, which lines up the
    // sliders of different rows.
    row->addWidget(slider, 1);
    row->addWidget(*value_label);
    layout->addLayout(row);
    return slider;
}

} // namespace

// Stacks the scrolled settings above a fixed row with the status and the apply button, then
// connects the controls. The panel has the dashboard as its parent, and the caller places it.
QWidget* KervaniDashboard::BuildEffectsPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("colorPanel"));
    panel->setFixedWidth(PANEL_WIDTH);
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 12);
    panel_layout->setSpacing(7);

    // A short window scrolls the colours and settings; the status line and
    // the apply button stay in view below them.
    auto* scroll = new QScrollArea(panel);
    // Lets the body follow the width of the view; with the horizontal bar switched off, wider
    // content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea{background:transparent;border:none;}"
                       "QScrollArea>QWidget>QWidget{background:transparent;}"
                       "QScrollBar:vertical{background:transparent;width:6px;margin:0;}"
                       "QScrollBar::handle:vertical{background:#5A3A7A;border-radius:3px;min-height:30px;}"));
    auto* body        = new QWidget();
    // The layout is set on body before the two build calls, because they take their parent widget
    // from panel_layout->parentWidget().
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(16, 12, 16, 0);
    body_layout->setSpacing(7);
    BuildTemperatureBox(body_layout);
    BuildColorArea(body_layout);
    // Takes up spare height, so the rows stay together at the top of a tall window.
    body_layout->addStretch();
    // The scroll area takes ownership of body, which was made without a parent.
    scroll->setWidget(body);
    // Has to follow setWidget(), which turns the background fill on and would cover the
    // transparent style.
    body->setAutoFillBackground(false);
    // The stretch gives spare height to the scroll area and keeps the status row at the bottom.
    panel_layout->addWidget(scroll, 1);

    auto* status_row = new QHBoxLayout();
    status_row->setContentsMargins(16, 0, 16, 0);
    status_row->setSpacing(10);
    // Cut with an ellipsis where the panel is too narrow; the tooltip tells it whole.
    effect_status_label = new KervaniElidedLabel(tr("●  待应用"), panel);
    effect_status_label->setObjectName(QStringLiteral("accent"));
    effect_status_label->setStyleSheet(QStringLiteral("color:#9A8FAE; font-size:11px;"));
    QPushButton* apply_button = MakePointingButton(tr("应用灯效"), "applyButton", panel);
    apply_button->setFixedSize(128, 40);
    apply_button->setStyleSheet(QString::fromLatin1(APPLY_BUTTON_STYLE));
    status_row->addWidget(effect_status_label, 1);
    status_row->addWidget(apply_button);
    panel_layout->addLayout(status_row);

    // Comes last, because it uses the wheel, fields, sliders and direction group that
    // BuildColorArea() creates.
    ConnectEffectsPanel(apply_button);
    return panel;
}

void KervaniDashboard::BuildTemperatureBox(QVBoxLayout* panel_layout)
{
    QWidget* panel  = panel_layout->parentWidget();
    temperature_box = new QWidget(panel);
    temperature_box->setObjectName(QStringLiteral("temperatureColorBox"));
    auto* layout = new QVBoxLayout(temperature_box);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);

    cpu_temperature_label = MakeLabel(tr("CPU 温度：读取中…"), "temperatureValue", temperature_box);
    cpu_temperature_label->setStyleSheet(QStringLiteral("font-size:20px; font-weight:700; color:#6BFF8A; padding:2px 0 6px 0;"));
    layout->addWidget(cpu_temperature_label);
    // The label keeps its waiting text until the first tick, 1.5 s after the start. The timer also
    // runs while the box is hidden.
    temperature_timer = new QTimer(this);
    temperature_timer->setInterval(TEMPERATURE_REFRESH_MS);
    connect(temperature_timer, &QTimer::timeout, this, &KervaniDashboard::RefreshCpuTemperatureLabel);
    temperature_timer->start();

    auto* source_row = new QHBoxLayout();
    source_row->setSpacing(8);
    auto* source_box = new QComboBox(temperature_box);
    source_box->addItem(tr("CPU"));
    // Set before the connection, so showing the stored source does not write it back through
    // SetTemperatureSource().
    source_box->setCurrentIndex(TemperatureSource());
    connect(source_box, &QComboBox::currentIndexChanged, this, [](int index) { SetTemperatureSource(index); });
    source_row->addWidget(MakeMuted(tr("温度来源"), temperature_box));
    source_row->addWidget(source_box, 1);
    layout->addLayout(source_row);
    QLabel* hint = MakeMuted(tr("温度颜色（低温 / 中间 / 高温），点击色块自定义"), temperature_box);
    hint->setWordWrap(true); // the English hint is wider than the panel
    layout->addWidget(hint);

    // Has to exist before the three calls below, as each appends its button to this row.
    temperature_button_row = new QHBoxLayout();
    temperature_button_row->setSpacing(12);
    layout->addLayout(temperature_button_row);
    // Both array elements go in by reference: the new button is stored in one, and a later click
    // writes the chosen colour to the other.
    AddTemperatureColorButton(tr("低温"), QStringLiteral("≤45°C"), temperature_colors[0], temperature_buttons[0]);
    AddTemperatureColorButton(tr("中间"), QStringLiteral("45–65°C"), temperature_colors[1], temperature_buttons[1]);
    AddTemperatureColorButton(tr("高温"), QStringLiteral("≥65°C"), temperature_colors[2], temperature_buttons[2]);

    temperature_box->hide();
    panel_layout->addWidget(temperature_box);
}

// Creates the controls for colours, brightness, speed and direction. Swatches, presets and the
// random button are connected right here; the wheel, the fields, the sliders and the direction
// buttons wait for ConnectEffectsPanel(), when their start values are already set.
void KervaniDashboard::BuildColorArea(QVBoxLayout* panel_layout)
{
    QWidget* panel    = panel_layout->parentWidget();
    normal_color_area = new QWidget(panel);
    normal_color_area->setObjectName(QStringLiteral("normalColorArea"));
    auto* layout = new QVBoxLayout(normal_color_area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    panel_layout->addWidget(normal_color_area);
    QWidget* area = normal_color_area;

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(MakeLabel(tr("颜色"), "pageTitle", area));
    header->addStretch();
    color_count_label = MakeMuted(tr("颜色 %1/%2").arg(0).arg(0), area);
    header->addWidget(color_count_label);
    layout->addLayout(header);

    color_slot_row = new QHBoxLayout();
    color_slot_row->setSpacing(3);
    color_slot_row->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(color_slot_row);

    color_wheel = new ColorWheel(area);
    color_wheel->setFixedSize(190, 190);
    color_wheel->SetShowSVSquare(true);
    color_wheel->setToolTip(tr("拖动色轮选择颜色"));
    auto* wheel_row = new QHBoxLayout();
    wheel_row->addStretch();
    wheel_row->addWidget(color_wheel);
    wheel_row->addStretch();
    layout->addLayout(wheel_row);

    auto* hex_row = new QHBoxLayout();
    hex_row->setSpacing(5);
    hex_edit = new QLineEdit(area);
    hex_edit->setObjectName(QStringLiteral("hexEdit"));
    hex_edit->setFixedWidth(82);
    // Just enough for the # and six digits.
    hex_edit->setMaxLength(7);
    hex_edit->setAlignment(Qt::AlignCenter);
    hex_row->addWidget(hex_edit);
    const bool    english       = IsEnglishUi();
    const QString rgb_titles[3] = { english ? QStringLiteral("R") : tr("红 R"), english ? QStringLiteral("G") : tr("绿 G"),
                                    english ? QStringLiteral("B") : tr("蓝 B") };
    // Index 0, 1 and 2 are red, green and blue, the order in which ApplyRgbSpinBoxes() reads them.
    for(int i = 0; i < 3; i++)
    {
        QLabel* title = MakeMuted(rgb_titles[i], area);
        title->setFixedWidth(english ? 16 : 22);
        auto* field = new QSpinBox(area);
        // The QSpinBox default stops at 99, so a full colour channel needs its own range.
        field->setRange(0, 255);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(48);
        rgb_spin_boxes[i] = field;
        hex_row->addWidget(title);
        hex_row->addWidget(field);
    }
    hex_row->addStretch();
    layout->addLayout(hex_row);

    layout->addWidget(MakeMuted(tr("常用颜色"), area));
    auto* common = new QGridLayout();
    common->setSpacing(5);
    for(int i = 0; i < static_cast<int>(std::size(COMMON_COLORS)); i++)
    {
        const QColor color = QColor::fromString(QLatin1String(COMMON_COLORS[i]));
        auto*        button = new QPushButton(area);
        button->setFixedSize(24, 24);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(color.name(QColor::HexRgb).toUpper());
        button->setStyleSheet(QStringLiteral("QPushButton { background:%1; border:1px solid #4B2D6A; border-radius:6px; }"
                                             "QPushButton:hover { border-color:#F4EEFF; }")
                                  .arg(color.name()));
        // The colour is captured by value, as the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, color]() { SetSelectedColor(color, false); });
        // Eight to a row: index 9 goes to row 1, column 1.
        common->addWidget(button, i / 8, i % 8);
    }
    layout->addLayout(common);

    layout->addWidget(MakeMuted(tr("预设"), area));
    auto* presets = new QGridLayout();
    presets->setSpacing(6);
    const QString white_text = tr("白色");
    for(int i = 0; i < static_cast<int>(std::size(PALETTE_PRESETS)); i++)
    {
        const PalettePreset& preset = PALETTE_PRESETS[i];
        auto* button = new QPushButton(TranslateUiText(QString::fromUtf8(preset.title)), area);
        button->setFixedHeight(30);
        button->setCursor(Qt::PointingHandCursor);
        // The white preset needs dark text on its pale background. It is recognised by its
        // translated title, so TranslateUiText() and tr() must give the same word for it.
        const char* text_color = button->text() == white_text ? "#20202A" : "#FFFFFF";
        button->setStyleSheet(QStringLiteral("QPushButton { background:%1; border:1px solid #4B2D6A; border-radius:8px;"
                                             "color:%2; font-size:10px; font-weight:600; }"
                                             "QPushButton:hover { border-color:#F4EEFF; }")
                                  .arg(QLatin1String(preset.background), QLatin1String(text_color)));
        const QString colors = QString::fromLatin1(preset.colors);
        connect(button, &QPushButton::clicked, this, [this, colors]() { ApplyPalettePreset(colors); });
        presets->addWidget(button, i / 4, i % 4);
    }
    auto* random = new QPushButton(tr("随机"), area);
    random->setFixedHeight(30);
    random->setCursor(Qt::PointingHandCursor);
    random->setToolTip(tr("生成一组随机颜色"));
    random->setStyleSheet(QString::fromLatin1(RANDOM_BUTTON_STYLE));
    connect(random, &QPushButton::clicked, this, &KervaniDashboard::RandomizeColors);
    presets->addWidget(random, 1, 3);
    layout->addLayout(presets);
    layout->addSpacing(4);

    QLabel* brightness_title = nullptr;
    brightness_slider = AddSliderRow(layout, tr("亮度"), brightness, area, &brightness_title, &brightness_value_label);
    speed_slider      = AddSliderRow(layout, tr("速度"), speed, area, &speed_title_label, &speed_value_label);

    auto* direction_row = new QHBoxLayout();
    direction_row->setSpacing(8);
    QLabel* direction_title = MakeMuted(tr("方向"), area);
    direction_title->setFixedWidth(RowTitleWidth());
    direction_row->addWidget(direction_title);
    direction_row->addStretch();
    direction_group = new QButtonGroup(this);
    direction_group->setExclusive(true);
    const QString direction_texts[2] = { tr("← 向左"), tr("向右 →") };
    for(int id = 0; id < 2; id++)
    {
        QPushButton* button = MakePointingButton(direction_texts[id], "directionButton", area);
        button->setCheckable(true);
        // The ids are the values of direction, 0 for left and 1 for right. ConnectEffectsPanel()
        // stores the clicked id unchanged, and ShowLoadedSettings() finds the button by it.
        direction_group->addButton(button, id);
        direction_row->addWidget(button);
    }
    // Gives the group a start choice, since even an exclusive group begins with nothing checked.
    direction_group->button(1)->setChecked(true);
    layout->addLayout(direction_row);
}

// Sliders and direction buttons store their value and mark the effect as pending; the colour
// controls go through SetSelectedColor(). The apply button comes as an argument because
// BuildEffectsPanel() holds it in a local variable.
void KervaniDashboard::ConnectEffectsPanel(QPushButton* apply_button)
{
    // The wheel passes true where the hex field, the spin boxes and the swatches pass false, so
    // SetSelectedColor() can tell the wheel's own changes from the others.
    connect(color_wheel, &ColorWheel::colorChanged, this, [this](QColor color) { SetSelectedColor(color, true); });
    // textChanged also fires when code sets the text, so code that writes this field without
    // wanting a new selection has to block its signals. The same holds for valueChanged of the
    // spin boxes.
    connect(hex_edit, &QLineEdit::textChanged, this, &KervaniDashboard::OnHexTyped);
    connect(hex_edit, &QLineEdit::editingFinished, this, &KervaniDashboard::OnHexCommitted);
    for(QSpinBox* field : rgb_spin_boxes)
    {
        connect(field, &QSpinBox::valueChanged, this, &KervaniDashboard::ApplyRgbSpinBoxes);
    }
    connect(brightness_slider, &QSlider::valueChanged, this, [this](int value) {
        brightness = value;
        brightness_value_label->setText(QStringLiteral("%1%").arg(value));
        MarkEffectPending();
    });
    connect(speed_slider, &QSlider::valueChanged, this, [this](int value) {
        speed = value;
        speed_value_label->setText(QStringLiteral("%1%").arg(value));
        MarkEffectPending();
    });
    connect(direction_group, &QButtonGroup::idClicked, this, [this](int id) {
        direction = id;
        MarkEffectPending();
    });
    // The lambda drops the checked argument of clicked(), so this button passes true whatever its
    // state.
    connect(apply_button, &QPushButton::clicked, this, [this]() { ApplyPendingEffect(true); });
}

// Takes a colour while it is being typed, at the lengths of #RGB and #RRGGBB. On the way to
// #123456 the text #123 already selects #112233, while #1234 and #12345 are passed over.
void KervaniDashboard::OnHexTyped(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Asking for the # keeps out colour names of four or seven letters, such as blue or magenta,
    // which QColor would accept.
    if((trimmed.size() == 7 || trimmed.size() == 4) && trimmed.startsWith(QLatin1Char('#')))
    {
        const QColor color = QColor::fromString(trimmed);
        if(color.isValid())
        {
            SetSelectedColor(color, false);
        }
    }
}

// Runs on Enter or when the field loses focus. It tests neither length nor #, so a name such as
// red is taken here. Text that is no colour leaves the selection as it was.
void KervaniDashboard::OnHexCommitted()
{
    const QColor color = QColor::fromString(hex_edit->text().trimmed());
    if(color.isValid())
    {
        SetSelectedColor(color, false);
    }
    else
    {
        UpdateColorInfo();
    }
}

// A change of one field reads the other two as they stand. Code that sets the fields in turn
// passes through mixed colours unless it blocks their signals: from black to white the first step
// gives (255, 0, 0).
void KervaniDashboard::ApplyRgbSpinBoxes()
{
    SetSelectedColor(QColor(rgb_spin_boxes[0]->value(), rgb_spin_boxes[1]->value(), rgb_spin_boxes[2]->value(), 255),
                     false);
}

// The list must not be empty, because front() is read; ApplyPalettePreset() returns early on an
// empty one and RandomizeColors() makes at least one colour.
void KervaniDashboard::TakeColorList(const std::vector<QColor>& colors)
{
    current_colors       = colors;
    // The index is reset before SetSelectedColor() runs, as the new list may be shorter: an old
    // index of 4 would lie outside a list of two.
    selected_color_index = 0;
    current_color        = current_colors.front();
    SetSelectedColor(current_color, false);
    RebuildColorList();
    UpdateColorInfo();
    MarkEffectPending();
}

// Parts that are no valid colour are skipped, and the rest is cut to the slots of the effect. With
// Wave, which has two, the rainbow preset gives #FF0000 and #FF7F00.
void KervaniDashboard::ApplyPalettePreset(const QString& colors)
{
    std::vector<QColor> list;
    for(const QString& part : colors.split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
        const QColor color = QColor::fromString(part);
        if(color.isValid())
        {
            list.push_back(color);
        }
    }
    // With nothing readable the present colours stay.
    if(list.empty())
    {
        return;
    }
    // Cycling and Random report 0 slots; the bound of 1 still lets the first colour through.
    const auto slot_count = static_cast<std::size_t>(std::max(1, EffectColorCount()));
    if(list.size() > slot_count)
    {
        list.resize(slot_count);
    }
    TakeColorList(list);
}

void KervaniDashboard::RandomizeColors()
{
    QRandomGenerator* random = QRandomGenerator::global();
    const int         slot_count  = std::max(1, EffectColorCount());
    // bounded(n) gives 0 to n - 1, so an effect with 2 slots gets 1 or 2 colours and one with 20
    // gets 1 to 8. A slot_count of at least 1 keeps the bound above zero.
    const int         count  = 1 + static_cast<int>(random->bounded(std::min(slot_count, MAX_RANDOM_COLORS)));
    int               hue    = static_cast<int>(random->bounded(360));
    std::vector<QColor> list;
    for(int i = 0; i < count; i++)
    {
        // Each step is 47 to 136 degrees, which keeps neighbouring colours apart in hue. From 300
        // a step of 127 gives 427 % 360 = 67.
        hue                  = (hue + 47 + static_cast<int>(random->bounded(90))) % 360;
        // Saturation from 190 to 255 and value from 220 to 255 give strong, bright colours and no
        // greys.
        const int saturation = 190 + static_cast<int>(random->bounded(66));
        const int value      = 220 + static_cast<int>(random->bounded(36));
        list.push_back(QColor::fromHsv(hue, saturation, value, 255));
    }
    TakeColorList(list);
}

// The colour must outlive the button, because the click handler keeps its address; the calls in
// BuildTemperatureBox() pass members of the dashboard. The range is just button text and sets no
// limit.
void KervaniDashboard::AddTemperatureColorButton(const QString& title, const QString& range, QColor& color,
                                                 QPushButton*& button)
{
    button = new QPushButton(QStringLiteral("%1\n%2").arg(title, range), temperature_box);
    button->setFixedHeight(64);
    button->setMinimumWidth(88);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(TemperatureColorButtonStyle(color));
    // Through the address the dialog opens with the colour stored at the time of the click, not
    // the one from when the button was built.
    QColor*      band        = &color;
    QPushButton* band_button = button;
    connect(button, &QPushButton::clicked, this, [this, title, band, band_button]() {
        const QColor chosen = KervaniColorDialog::GetColor(this, *band, tr("选择%1颜色").arg(title), !light_theme);
        // An invalid result leaves the stored colour and the button as they are.
        if(!chosen.isValid())
        {
            return;
        }
        *band = chosen;
        band_button->setStyleSheet(TemperatureColorButtonStyle(chosen));
        // CurrentColors() returns these three colours for Temperature, so the displays of the
        // colour list are refreshed along with the button.
        RebuildColorList();
        UpdateColorInfo();
        UpdateCurrentEffectLabel();
    });
    temperature_button_row->addWidget(button);
}

void KervaniDashboard::RefreshCpuTemperatureLabel()
{
    if(cpu_temperature_label == nullptr)
    {
        return;
    }
    const int celsius = ReadCpuTemperature();
    // A negative reading means that none is available, while 0 counts as a temperature. The text
    // changes, but the label keeps the colour of the last reading.
    if(celsius < 0)
    {
        cpu_temperature_label->setText(tr("CPU 温度：读取不可用"));
        return;
    }
    // setStyleSheet() replaces the former style as a whole, so size, weight and padding are
    // repeated here and must match BuildTemperatureBox(), or the label would change its size at
    // the first reading.
    cpu_temperature_label->setStyleSheet(
        QStringLiteral("font-size:20px; font-weight:700; color:%1; padding:2px 0 6px 0;").arg(QLatin1String(TemperatureColorName(celsius))));
    cpu_temperature_label->setText(tr("CPU 温度：%1°C").arg(celsius));
}
