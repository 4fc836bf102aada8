// The zones page: canvas switch and presets, resolution controls, the canvas
// panel with its tools and device tray, the zone overview and the preview.
#include "KervaniDashboard.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSize>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "KervaniCanvasWidget.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDeviceRail.h"
#include "KervaniElidedText.h"
#include "KervaniLanguage.h"
#include "KervaniStyleSheets.h"
#include "KervaniWidgetHelpers.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

// One entry of the aspect combo. The label serves as item text, item data and lookup key, while
// width and height are the ratio's two parts and are used for matching a grid size to a label.
struct CanvasAspectPreset
{
    const char* label;
    int         width;
    int         height;
};

// The order here is the order in the combo, so 16:9 is selected first. OnCanvasAspectChanged
// splits the label at the colon, and CanvasResolutionPresets compares it as text. A new entry
// therefore needs the form "w:h" and a branch of its own there, or its resolution list holds just
// the size now in the boxes.
constexpr CanvasAspectPreset CANVAS_ASPECTS[] = {
    { "16:9", 16, 9 }, { "16:10", 16, 10 }, { "4:3", 4, 3 }, { "3:2", 3, 2 }, { "21:9", 21, 9 }, { "1:1", 1, 1 },
};

// Start size for the spin boxes and for the widget's grid, which have to agree. 100 × 56 is only
// nearly 16:9: 100 / 56 is 1.786 against 1.778, which SyncCanvasResolutionControls accepts with
// its tolerance of 0.01.
constexpr int CANVAS_DEFAULT_COLUMNS = 100;
constexpr int CANVAS_DEFAULT_ROWS    = 56;

// Passing the owner to the constructor also installs the layout on it, so the owner must not have
// a layout yet.
QVBoxLayout* MakeColumn(QWidget* owner, const QMargins& margins, int spacing)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

QSpinBox* MakeSpinBox(int minimum, int maximum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range has to come before the value. A new QSpinBox stops at 99, so the default of 100
    // columns would otherwise be cut to 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QPushButton* MakeSizedButton(const QString& text, const char* name, QWidget* parent, int width, int height)
{
    QPushButton* button = MakePointingButton(text, name, parent);
    // A minimum rather than a fixed size, so that a longer translation can still widen the button.
    button->setMinimumSize(width, height);
    return button;
}

QIcon PlacedIcon(bool placed)
{
    QPixmap pixmap(18, 18);
    // A new pixmap has undefined contents; without the fill, the corners around the circle could
    // show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(placed ? "#D86BFF" : "#4B3A5C"));
    painter.drawEllipse(2, 2, 14, 14);
    return QIcon(pixmap);
}

} // namespace

// Sizes offered for one aspect label, all within the spin box limits of 8 to 512 columns and 4 to
// 512 rows. An unknown label gives an empty list, and so does the empty text of a combo with
// nothing selected.
std::vector<QSize> CanvasResolutionPresets(const QString& label)
{
    if(label == QLatin1String("16:9"))
    {
        return { { 160, 90 }, { 240, 135 }, { 320, 180 }, { 480, 270 }, { 512, 288 } };
    }
    if(label == QLatin1String("16:10"))
    {
        return { { 160, 100 }, { 240, 150 }, { 320, 200 }, { 480, 300 }, { 512, 320 } };
    }
    if(label == QLatin1String("4:3"))
    {
        return { { 160, 120 }, { 240, 180 }, { 320, 240 }, { 480, 360 }, { 512, 384 } };
    }
    if(label == QLatin1String("3:2"))
    {
        // Two of these heights are rounded: 160 × 2 / 3 is 106.67 and becomes 107, and 320 × 2 / 3
        // is 213.33 and becomes 213. An exact ratio test against 3:2 fails for both.
        return { { 160, 107 }, { 240, 160 }, { 320, 213 }, { 480, 320 } };
    }
    if(label == QLatin1String("21:9"))
    {
        return { { 210, 90 }, { 280, 120 }, { 420, 180 }, { 490, 210 } };
    }
    if(label == QLatin1String("1:1"))
    {
        return { { 160, 160 }, { 240, 240 }, { 320, 320 }, { 480, 480 }, { 512, 512 } };
    }
    return {};
}

// The members of `list` that are still in the current device list, in order.
std::vector<RGBController*> LiveControllers(const std::vector<RGBController*>& list,
                                            const std::vector<RGBController*>& held)
{
    std::vector<RGBController*> live;
    for(RGBController* controller : list)
    {
        // Entries are checked against null and against `held` and not dereferenced here, so a list
        // that still names a removed device can be passed in. The result may be empty.
        if(controller != nullptr && ContainsPointer(held, controller))
        {
            live.push_back(controller);
        }
    }
    return live;
}

// Builds the page once; canvas_page and canvas_page_layout must exist already. The top block has
// its natural height and the canvas panel takes the rest. Signals are connected after the controls
// are filled, and the last three calls need the canvas widget and the overview card to exist.
void KervaniDashboard::BuildZonesPage()
{
    canvas_page_layout->setSpacing(8);

    auto* top         = new QWidget(canvas_page);
    auto* top_layout  = MakeColumn(top, QMargins(0, 0, 0, 0), 8);
    group_panel       = BuildLedGroupPanel(top);
    group_panel->hide();
    top_layout->addWidget(group_panel, 0, Qt::AlignTop);
    // The switch row and the resolution row share this parent, so RefreshZonePage can show or hide
    // both with one call.
    canvas_tool_block = new QWidget(top);
    auto* tool_layout = MakeColumn(canvas_tool_block, QMargins(0, 0, 0, 0), 8);

    auto* preset_row     = new QHBoxLayout();
    preset_row->setSpacing(6);
    canvas_toggle_button = MakeSizedButton(tr("启用灯效画布"), "secondaryButton", canvas_tool_block, 104, 30);
    canvas_toggle_button->setCheckable(true);
    canvas_preset_combo = new QComboBox(canvas_tool_block);
    canvas_preset_combo->setMinimumWidth(150);
    QPushButton* add_button = MakePointingButton(QStringLiteral("+"), "secondaryButton", canvas_tool_block);
    add_button->setFixedWidth(28);
    add_button->setToolTip(tr("复制当前画布为新预设"));
    QPushButton* delete_button = MakePointingButton(QStringLiteral("\u2212"), "secondaryButton", canvas_tool_block);
    delete_button->setFixedWidth(28);
    delete_button->setToolTip(tr("删除当前画布预设"));
    preset_row->addWidget(canvas_toggle_button);
    preset_row->addWidget(canvas_preset_combo, 1);
    preset_row->addWidget(add_button);
    preset_row->addWidget(delete_button);
    tool_layout->addLayout(preset_row);

    // A widget of its own instead of a bare layout, because UpdateCanvasPanelVisibility hides this
    // row while the canvas is off and leaves the switch and presets above it visible.
    canvas_resolution_block = new QWidget(canvas_tool_block);
    auto* resolution_row    = new QHBoxLayout(canvas_resolution_block);
    resolution_row->setContentsMargins(0, 0, 0, 0);
    resolution_row->setSpacing(6);
    // OnCanvasResolutionPresetChanged clamps to the same limits with literal numbers, so a change
    // of range here has to be repeated there.
    canvas_width_box  = MakeSpinBox(8, 512, CANVAS_DEFAULT_COLUMNS, canvas_resolution_block);
    canvas_height_box = MakeSpinBox(4, 512, CANVAS_DEFAULT_ROWS, canvas_resolution_block);
    for(QSpinBox* box : { canvas_width_box, canvas_height_box })
    {
        box->setFixedWidth(62);
        box->setMinimumHeight(30);
    }
    QPushButton* resolution_apply = MakePointingButton(tr("应用"), "secondaryButton", canvas_resolution_block);
    // At least as wide as the Chinese layout, wider for a longer translation.
    resolution_apply->setMinimumWidth(48);
    resolution_apply->setMinimumHeight(30);
    canvas_aspect_combo = new QComboBox(canvas_resolution_block);
    canvas_aspect_combo->setMinimumSize(92, 30);
    canvas_aspect_combo->setToolTip(tr("比例预设：只修改宽高，点“应用”才改变画布"));
    for(const CanvasAspectPreset& aspect : CANVAS_ASPECTS)
    {
        // The label goes in twice: as text, which RebuildCanvasResolutionPresets reads, and as
        // data, which findData and the split in OnCanvasAspectChanged use.
        canvas_aspect_combo->addItem(QString::fromLatin1(aspect.label), QString::fromLatin1(aspect.label));
    }
    canvas_resolution_combo = new QComboBox(canvas_resolution_block);
    canvas_resolution_combo->setMinimumSize(112, 30);
    canvas_resolution_combo->setToolTip(tr("分辨率预设：按当前比例列出尺寸，点“应用”才改变画布"));
    resolution_row->addWidget(MakeLabel(tr("分辨率"), "muted", canvas_resolution_block));
    resolution_row->addWidget(canvas_width_box);
    resolution_row->addWidget(MakeLabel(QStringLiteral("×"), "muted", canvas_resolution_block));
    resolution_row->addWidget(canvas_height_box);
    resolution_row->addWidget(resolution_apply);
    resolution_row->addWidget(canvas_aspect_combo);
    resolution_row->addWidget(canvas_resolution_combo);
    resolution_row->addStretch(1);
    tool_layout->addWidget(canvas_resolution_block);
    // Both combos must exist by now. The first addItem above selected 16:9, so this fills the list
    // with the 16:9 sizes.
    RebuildCanvasResolutionPresets();

    top_layout->addWidget(canvas_tool_block, 0, Qt::AlignTop);
    zone_overview_card = BuildZoneOverviewCard(top);
    top_layout->addWidget(zone_overview_card);
    canvas_page_layout->addWidget(top, 0, Qt::AlignTop);

    canvas_panel = BuildCanvasPanel(canvas_page);
    canvas_panel->hide();
    canvas_page_layout->addWidget(canvas_panel, 1);

    // clicked comes from the user and not from setChecked, so code that updates the switch does
    // not run OnCanvasToggled.
    connect(canvas_toggle_button, &QPushButton::clicked, this, &KervaniDashboard::OnCanvasToggled);
    connect(canvas_preset_combo, &QComboBox::currentIndexChanged, this, &KervaniDashboard::SwitchCanvasPreset);
    connect(add_button, &QPushButton::clicked, this, &KervaniDashboard::AddCanvasPreset);
    connect(delete_button, &QPushButton::clicked, this, &KervaniDashboard::DeleteCanvasPreset);
    connect(resolution_apply, &QPushButton::clicked, this, &KervaniDashboard::ApplyCanvasResolution);
    // currentIndexChanged also fires when code changes the index. The methods that refill or
    // reselect these two combos therefore hold a QSignalBlocker, or the two slots would set each
    // other off.
    connect(canvas_aspect_combo, &QComboBox::currentIndexChanged, this, &KervaniDashboard::OnCanvasAspectChanged);
    connect(canvas_resolution_combo, &QComboBox::currentIndexChanged, this,
            &KervaniDashboard::OnCanvasResolutionPresetChanged);
    // BuildCanvasPanel has to have run, since it creates canvas_widget. The sync then reads the
    // widget's 100 × 56 grid, picks 16:9 and appends "100 × 56" to the list, as no preset has that
    // size.
    ConnectCanvasWidget();
    SyncCanvasResolutionControls();
    UpdateCanvasPanelVisibility();
}

// Creates canvas_widget and the controls that act on it. The device list and the transport
// controls are kept in members because other methods update them; the caller hides the panel until
// the canvas is on.
QWidget* KervaniDashboard::BuildCanvasPanel(QWidget* parent)
{
    auto* panel  = new QWidget(parent);
    panel->setObjectName(QStringLiteral("canvasPanel"));
    auto* column = MakeColumn(panel, QMargins(0, 0, 0, 0), 6);

    canvas_widget = new KervaniCanvasWidget(panel);
    canvas_widget->SetGridSize(CANVAS_DEFAULT_COLUMNS, CANVAS_DEFAULT_ROWS);
    canvas_widget->SetCanvasEnabled(false);
    column->addWidget(canvas_widget, 1);

    // Transport of the video effect; the video output drives these controls.
    canvas_video_bar = new QWidget(panel);
    auto* video_row  = new QHBoxLayout(canvas_video_bar);
    video_row->setContentsMargins(0, 0, 0, 0);
    video_row->setSpacing(8);
    QPushButton* pause = MakePointingButton(tr("暂停"), "secondaryButton", canvas_video_bar);
    pause->setFixedSize(56, 28);
    auto* progress = new QSlider(Qt::Horizontal, canvas_video_bar);
    progress->setRange(0, 1000);
    QLabel* time = MakeLabel(QStringLiteral("00:00 / 00:00"), "muted", canvas_video_bar);
    time->setMinimumWidth(92);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* volume_row = new QHBoxLayout();
    volume_row->setContentsMargins(0, 0, 0, 0);
    volume_row->setSpacing(6);
    auto* volume = new QSlider(Qt::Horizontal, canvas_video_bar);
    volume->setRange(0, 100);
    volume->setValue(100);
    volume->setFixedWidth(82);
    QLabel* volume_label = MakeLabel(QStringLiteral("100%"), "muted", canvas_video_bar);
    volume_label->setMinimumWidth(38);
    volume_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    volume_row->addWidget(MakeLabel(tr("音量"), "muted", canvas_video_bar));
    volume_row->addWidget(volume);
    volume_row->addWidget(volume_label);
    video_row->addWidget(pause);
    video_row->addWidget(progress, 1);
    video_row->addWidget(time);
    video_row->addLayout(volume_row);
    canvas_video_bar->hide();
    column->addWidget(canvas_video_bar);
    // ConnectVideoTransport takes no arguments, so the controls are stored in their members before
    // it is called.
    video_pause_button    = pause;
    video_progress_slider = progress;
    video_time_label      = time;
    video_volume_slider   = volume;
    video_volume_label    = volume_label;
    ConnectVideoTransport();

    auto* transform_row = new QHBoxLayout();
    transform_row->setSpacing(6);
    QLabel* transform_label = MakeLabel(tr("变换"), "muted", panel);
    transform_label->setMinimumWidth(32);
    transform_row->addWidget(transform_label);
    const QString transform_texts[4] = { QStringLiteral("↺ 15°"), QStringLiteral("↻ 15°"), tr("缩小"), tr("放大") };
    for(int i = 0; i < 4; i++)
    {
        canvas_transform_buttons[i] = MakeSizedButton(transform_texts[i], "secondaryButton", panel, 64, 30);
        // Nothing is selected yet. OnCanvasSelectionChanged enables these buttons once a valid
        // device index arrives.
        canvas_transform_buttons[i]->setEnabled(false);
        transform_row->addWidget(canvas_transform_buttons[i]);
    }
    transform_row->addStretch(1);
    QPushButton* full_screen = MakeSizedButton(tr("全屏预览"), "secondaryButton", panel, 82, 30);
    transform_row->addWidget(full_screen);
    column->addLayout(transform_row);

    auto* led_row = new QHBoxLayout();
    led_row->setSpacing(6);
    QLabel* led_label = MakeLabel(tr("灯珠数"), "muted", panel);
    led_label->setFixedWidth(40);
    // The lower limit is 1, so a device with no LEDs is displayed as 1. Its record stays as it is,
    // because the box is filled with signals blocked.
    canvas_led_count_box = MakeSpinBox(1, 1000, 1, panel);
    canvas_led_count_box->setFixedWidth(72);
    canvas_led_count_box->setMinimumHeight(30);
    canvas_edit_button = MakeSizedButton(tr("编号/编辑"), "segment", panel, 82, 30);
    canvas_edit_button->setCheckable(true);
    canvas_remove_button = MakeSizedButton(tr("移出画布"), "secondaryButton", panel, 82, 30);
    canvas_remove_button->setEnabled(false);
    led_row->addWidget(led_label);
    led_row->addWidget(canvas_led_count_box);
    led_row->addWidget(canvas_edit_button);
    led_row->addWidget(canvas_remove_button);
    led_row->addStretch(1);
    column->addLayout(led_row);

    column->addWidget(MakeLabel(tr("设备托盘 · 拖入画布 / 单击选择"), "muted", panel));
    canvas_tray = new CanvasDeviceList(panel);
    canvas_tray->setObjectName(QStringLiteral("canvasPalette"));
    canvas_tray->setDragEnabled(true);
    canvas_tray->setDragDropMode(QAbstractItemView::DragOnly);
    canvas_tray->setSelectionMode(QAbstractItemView::SingleSelection);
    canvas_tray->setViewMode(QListView::IconMode);
    canvas_tray->setFlow(QListView::LeftToRight);
    canvas_tray->setWrapping(true);
    canvas_tray->setResizeMode(QListView::Adjust);
    canvas_tray->setMovement(QListView::Static);
    canvas_tray->setSpacing(4);
    canvas_tray->setUniformItemSizes(true);
    canvas_tray->setWordWrap(true);
    canvas_tray->setTextElideMode(Qt::ElideNone);
    // Each cell is 210 × 74. RebuildCanvasDeviceList takes the item size from this grid, less 8 in
    // each direction, so the two stay in step when the grid changes.
    canvas_tray->setGridSize(QSize(210, 74));
    canvas_tray->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    canvas_tray->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas_tray->setMinimumHeight(132);
    canvas_tray->setMaximumHeight(164);
    canvas_tray->setStyleSheet(ListWidgetStyleSheet(light_theme));
    column->addWidget(canvas_tray);

    const double rotations[2] = { -15.0, 15.0 };
    const double factors[2]   = { 0.85, 1.15 };
    // Buttons 0 and 1 rotate by -15 and +15 degrees, buttons 2 and 3 scale by 0.85 and 1.15, in
    // the order of transform_texts. One pass connects button i and button i + 2.
    for(int i = 0; i < 2; i++)
    {
        // The angle and the factor are captured by value, because the arrays are local and are
        // gone when a button is clicked.
        connect(canvas_transform_buttons[i], &QPushButton::clicked, this,
                [this, degrees = rotations[i]]() { canvas_widget->RotateSelectedDevice(degrees); });
        connect(canvas_transform_buttons[i + 2], &QPushButton::clicked, this,
                [this, factor = factors[i]]() { canvas_widget->ScaleSelectedDevice(factor); });
    }
    connect(full_screen, &QPushButton::clicked, this, &KervaniDashboard::ShowCanvasFullScreenPreview);
    connect(canvas_led_count_box, &QSpinBox::valueChanged, this, [this](int value) {
        // The count belongs to whichever device is selected at that moment. The range check drops
        // the change when there is no selection or the index no longer fits the device list.
        const int index = canvas_widget->SelectedIndex();
        if(index >= 0 && index < canvas_widget->DeviceCount())
        {
            canvas_widget->SetDeviceLedCount(index, value);
        }
    });
    // clicked is used so that the setChecked call in OnCanvasSelectionChanged, which mirrors the
    // widget's highlight, is not sent back to the widget as a new request.
    connect(canvas_edit_button, &QPushButton::clicked, this,
            [this](bool checked) { canvas_widget->SetHighlightSelected(checked); });
    connect(canvas_remove_button, &QPushButton::clicked, this, [this]() { canvas_widget->RemoveSelectedDevice(); });
    // itemClicked needs a real mouse click, so the row selection made by OnCanvasSelectionChanged
    // does not come back here. The item carries the widget's device index in Qt::UserRole.
    connect(canvas_tray, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if(item != nullptr)
        {
            canvas_widget->SelectDevice(item->data(Qt::UserRole).toInt());
        }
    });
    connect(canvas_tray, &QListWidget::itemDoubleClicked, this, &KervaniDashboard::OnCanvasTrayDoubleClicked);
    return panel;
}

// Builds the card shown while the canvas is off: a text summary of the target devices and a row
// for setting the LED count of one zone. UpdateLayoutSummary fills both; the card starts empty.
QFrame* KervaniDashboard::BuildZoneOverviewCard(QWidget* parent)
{
    auto* card   = new QFrame(parent);
    card->setObjectName(QStringLiteral("card"));
    auto* column = MakeColumn(card, QMargins(18, 16, 18, 16), 10);
    column->addWidget(MakeLabel(tr("设备区域一览"), "sectionTitle", card));
    layout_summary_label = MakeLabel(QString(), "muted", card);
    layout_summary_label->setWordWrap(true);
    layout_summary_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout_summary_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(layout_summary_label);

    auto* zone_row = new QHBoxLayout();
    zone_row->setContentsMargins(0, 0, 0, 0);
    zone_row->setSpacing(8);
    // Long device and zone names are cut with an ellipsis, so that the count
    // box and its button stay inside the card.
    zone_combo = new KervaniElidedComboBox(card);
    zone_combo->setMinimumHeight(28);
    // Zero is allowed here, unlike in the canvas LED count box, because a zone may have no LEDs.
    zone_led_box = MakeSpinBox(0, 512, 0, card);
    zone_led_box->setFixedWidth(72);
    zone_led_box->setMinimumHeight(28);
    QPushButton* apply = MakePointingButton(tr("应用"), "secondaryButton", card);
    apply->setFixedWidth(56);
    apply->setMinimumHeight(28);
    zone_row->addWidget(MakeLabel(tr("区域灯珠数"), "muted", card));
    zone_row->addWidget(zone_combo, 1);
    zone_row->addWidget(zone_led_box);
    zone_row->addWidget(apply);
    column->addLayout(zone_row);
    column->addStretch(1);

    // Runs for a choice by the user. UpdateLayoutSummary refills the combo with signals blocked,
    // so a refresh of the page does not pass through here and throw away a typed count.
    connect(zone_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Another zone chosen: what was typed for the last one is dropped.
        typed_zone_count.reset();
        ShowZoneOverviewCount(index);
    });
    connect(zone_led_box, &QSpinBox::valueChanged, this, &KervaniDashboard::RememberTypedCount);
    connect(apply, &QPushButton::clicked, this, &KervaniDashboard::ApplyZoneOverviewSize);
    return card;
}

void KervaniDashboard::ConnectCanvasWidget()
{
    connect(canvas_widget, &KervaniCanvasWidget::SelectionChanged, this, &KervaniDashboard::OnCanvasSelectionChanged);
    // The tray is rebuilt before the signal goes out, so listeners to CanvasConfigChanged find the
    // tray and the resolution controls matching the widget.
    connect(canvas_widget, &KervaniCanvasWidget::LayoutChanged, this, [this]() {
        RebuildCanvasDeviceList();
        emit CanvasConfigChanged();
    });
    connect(canvas_widget, &KervaniCanvasWidget::StatusMessage, this, &KervaniDashboard::StatusMessage);
}

// Brings the tray, the tool buttons and the LED count box in line with the widget's selection. An
// index outside the device list, such as -1, means no selection: the tray is cleared and the tools
// are disabled.
void KervaniDashboard::OnCanvasSelectionChanged(int index)
{
    const bool valid = index >= 0 && index < canvas_widget->DeviceCount();
    if(canvas_tray != nullptr)
    {
        const QSignalBlocker blocker(canvas_tray);
        canvas_tray->clearSelection();
        // With an invalid index the loop does not start, which leaves the tray cleared. Rows are
        // matched by the stored device index and not by row number.
        for(int row = 0; valid && row < canvas_tray->count(); row++)
        {
            if(canvas_tray->item(row)->data(Qt::UserRole).toInt() == index)
            {
                canvas_tray->setCurrentRow(row);
                break;
            }
        }
    }
    for(QPushButton* button : canvas_transform_buttons)
    {
        button->setEnabled(valid);
    }
    canvas_remove_button->setEnabled(valid);
    canvas_edit_button->setEnabled(valid);
    canvas_edit_button->setChecked(valid && canvas_widget->HasHighlight());
    // Without the blocker, showing the new device's count would raise valueChanged and write the
    // number straight back through SetDeviceLedCount, after the box has clamped it to 1 to 1000.
    const QSignalBlocker blocker(canvas_led_count_box);
    if(valid)
    {
        canvas_led_count_box->setValue(canvas_widget->DeviceAt(index).led_count);
    }
    canvas_led_count_box->setEnabled(valid);
}

void KervaniDashboard::OnCanvasTrayDoubleClicked(QListWidgetItem* item)
{
    if(item == nullptr)
    {
        return;
    }
    // The index was stored when the tray was filled, so it is checked against the present device
    // count before DeviceAt uses it.
    const int index = item->data(Qt::UserRole).toInt();
    if(index < 0 || index >= canvas_widget->DeviceCount())
    {
        return;
    }
    // A device already on the canvas is only selected; placing is kept for those still waiting in
    // the tray.
    if(canvas_widget->DeviceAt(index).placed)
    {
        canvas_widget->SelectDevice(index);
    }
    else
    {
        canvas_widget->PlaceDevice(index);
    }
}

// The group lane's members still present, or the focused device alone.
void KervaniDashboard::RetargetCanvasWidget(KervaniCanvasWidget* widget) const
{
    // bound_led_groups.flag decides between the two modes. Outside group mode, a focused device
    // that has left all_controllers is replaced by null instead of being passed on. The
    // full-screen preview uses this method too, so it gets the same devices as the page.
    if(bound_led_groups.flag)
    {
        widget->SetControllers(LiveControllers(group_lane_controllers, all_controllers));
    }
    else
    {
        widget->SetController(ContainsPointer(all_controllers, focused_controller) ? focused_controller : nullptr);
    }
}

// True when the canvas widget is laid out for the LED-group scope's devices:
// the group lane's members, or the focused device alone.
bool KervaniDashboard::CanvasShowsScope() const
{
    if(canvas_widget == nullptr)
    {
        return false;
    }
    // Outside group mode, the widget must also be out of group mode. A group with one member and
    // the same device on its own count as different scopes.
    if(!bound_led_groups.flag)
    {
        return !canvas_widget->IsGroupMode() && canvas_widget->ControllerAt(0) == focused_controller;
    }
    // The sizes are compared first, which keeps the index below within group_lane_controllers.
    // Order matters: a widget holding A, B does not match a lane of B, A.
    bool shows = canvas_widget->IsGroupMode()
                 && canvas_widget->ControllerCount() == static_cast<int>(group_lane_controllers.size());
    for(int i = 0; shows && i < canvas_widget->ControllerCount(); i++)
    {
        shows = canvas_widget->ControllerAt(i) == group_lane_controllers[static_cast<std::size_t>(i)];
    }
    return shows;
}

// Brings the canvas in line with the current devices and starts the matching output. The widget is
// retargeted, and a waiting layout loaded, only when its devices differ from the scope; otherwise
// the existing layout is kept and the controls, lists and output are refreshed.
void KervaniDashboard::ApplyCanvasConfig()
{
    if(canvas_page == nullptr || canvas_widget == nullptr)
    {
        return;
    }
    if(!CanvasShowsScope())
    {
        RetargetCanvasWidget(canvas_widget);
        if(!pending_canvas_layout.isEmpty())
        {
            // The waiting layout is copied and cleared before loading, so it is used once, even if
            // LoadLayout fails. It comes after the retargeting because it is meant for the new
            // devices.
            const QString layout = pending_canvas_layout;
            pending_canvas_layout.clear();
            if(canvas_widget->LoadLayout(layout))
            {
                bool on = canvas_widget->IsCanvasEnabled();
                LOG_INFO("[Kervani] canvas config applied: stored_enabled=%d video_running=%d", on ? 1 : 0,
                         screen_effect_running ? 1 : 0);
                // A running screen effect wins over a layout stored with the canvas off: the
                // canvas is switched on, and the switch, the panel and the signal below all report
                // that state.
                if(screen_effect_running && !on)
                {
                    canvas_widget->SetCanvasEnabled(true);
                    on = true;
                }
                SetCanvasSwitchState(on);
                canvas_panel->setVisible(on);
                UpdateCanvasPanelVisibility();
                emit CanvasEnabledChanged(on);
                if(on)
                {
                    StartCanvasOutput();
                }
            }
        }
        // With no presets yet, the layout the widget now has becomes the first one. This follows
        // the loading step, so a stored layout that was just applied is what gets saved.
        if(canvas_preset_states.isEmpty())
        {
            canvas_preset_names  = QStringList{ tr("默认画布") };
            canvas_preset_states = QStringList{ canvas_widget->SaveLayout() };
            active_canvas_preset = 0;
            SelectCanvasPresetInCombo(0, true);
        }
    }

    // The state is read again, since the block above may have switched the canvas on or off. It
    // also decides which output starts below: the canvas output when on, the LED group output when
    // off.
    const bool on = IsCanvasEnabled();
    canvas_toggle_button->setEnabled(focused_controller != nullptr);
    SetCanvasSwitchState(on);
    canvas_panel->setVisible(on);
    UpdateCanvasPanelVisibility();
    RefreshLedGroupPanelAvailability();
    RebuildCanvasDeviceList();
    RebuildLedGroupPanel();
    if(on)
    {
        StartCanvasOutput();
    }
    else
    {
        StartLedGroupOutput();
    }
}

// Takes the size from the two boxes to the widget. The aspect and resolution combos only edit the
// boxes, so their choices have no effect on the canvas until this runs.
void KervaniDashboard::ApplyCanvasResolution()
{
    if(canvas_widget == nullptr || canvas_width_box == nullptr || canvas_height_box == nullptr)
    {
        return;
    }
    canvas_widget->SetGridSize(canvas_width_box->value(), canvas_height_box->value());
    // In group mode the members are handed over again, after the grid has its new size, so that
    // SetControllers works with the new dimensions. Members no longer in all_controllers are
    // dropped on the way.
    if(bound_led_groups.flag)
    {
        canvas_widget->SetControllers(LiveControllers(group_lane_controllers, all_controllers));
    }
    canvas_widget->update();
    RebuildCanvasDeviceList();
    SyncCanvasResolutionControls();
    emit CanvasConfigChanged();
    // The boxes were refilled from the widget by the sync above, so the message shows the grid
    // read back from the widget, as the boxes hold it.
    emit StatusMessage(
        tr("画布分辨率已设置为 %1 × %2").arg(canvas_width_box->value()).arg(canvas_height_box->value()));
}

// Keeps the width and derives the height from the chosen ratio, then lists the sizes for that
// ratio. Index -1, which means nothing is selected, is ignored.
void KervaniDashboard::OnCanvasAspectChanged(int index)
{
    if(index < 0 || canvas_width_box == nullptr || canvas_height_box == nullptr || canvas_aspect_combo == nullptr)
    {
        return;
    }
    const QStringList parts = canvas_aspect_combo->itemData(index).toString().split(QLatin1Char(':'));
    if(parts.size() == 2)
    {
        bool      w_ok = false;
        bool      h_ok = false;
        const int w    = parts[0].toInt(&w_ok);
        const int h    = parts[1].toInt(&h_ok);
        if(w_ok && h_ok && w > 0 && h > 0)
        {
            // With a width of 100, 4:3 gives a height of 75, and 21:9 gives 42.86, rounded to 43.
            // The clamp matters at the small end: a width of 8 at 21:9 rounds to 3 and is raised
            // to the minimum of 4.
            const long height = std::lround(static_cast<double>(canvas_width_box->value()) * h / w);
            const QSignalBlocker blocker(canvas_height_box);
            canvas_height_box->setValue(static_cast<int>(
                std::clamp<long>(height, canvas_height_box->minimum(), canvas_height_box->maximum())));
        }
    }
    // The list has to be rebuilt for the new ratio before the selection is looked up. For 100 × 75
    // the 4:3 list has no entry, so SelectCanvasResolutionPreset appends one.
    RebuildCanvasResolutionPresets();
    SelectCanvasResolutionPreset();
}

// Copies the chosen size into the two boxes and, if the size fits a known ratio exactly, selects
// that ratio as well. The canvas itself is not touched.
void KervaniDashboard::OnCanvasResolutionPresetChanged(int index)
{
    if(index < 0 || canvas_width_box == nullptr || canvas_height_box == nullptr || canvas_resolution_combo == nullptr)
    {
        return;
    }
    // An entry without a size in its data converts to an invalid QSize, which the check below
    // rejects.
    const QSize size = canvas_resolution_combo->itemData(index).toSize();
    if(!size.isValid() || size.width() <= 0 || size.height() <= 0)
    {
        return;
    }
    {
        const QSignalBlocker width_blocker(canvas_width_box);
        const QSignalBlocker height_blocker(canvas_height_box);
        canvas_width_box->setValue(std::clamp(size.width(), 8, 512));
        canvas_height_box->setValue(std::clamp(size.height(), 4, 512));
    }
    const long long columns = canvas_width_box->value();
    const long long rows    = canvas_height_box->value();
    for(int row = 0; canvas_aspect_combo != nullptr && row < static_cast<int>(std::size(CANVAS_ASPECTS)); row++)
    {
        // Cross-multiplying avoids any rounding: 160 × 90 matches 16:9 because 90 × 16 and 160 × 9
        // are both 1440. The rounded 320 × 213 gives 639 against 640 for 3:2, so no ratio matches
        // and the aspect combo stays as it was.
        if(rows * CANVAS_ASPECTS[row].width == columns * CANVAS_ASPECTS[row].height)
        {
            // If this signal got through, OnCanvasAspectChanged would recalculate the height and
            // rebuild the very list the user is choosing from.
            const QSignalBlocker blocker(canvas_aspect_combo);
            canvas_aspect_combo->setCurrentIndex(
                canvas_aspect_combo->findData(QString::fromLatin1(CANVAS_ASPECTS[row].label)));
            break;
        }
    }
}

void KervaniDashboard::RebuildCanvasResolutionPresets()
{
    if(canvas_aspect_combo == nullptr || canvas_resolution_combo == nullptr)
    {
        return;
    }
    const QString        label = canvas_aspect_combo->currentText();
    // clear changes the current index, and so does the first addItem, which selects row 0.
    // Unblocked, that would run OnCanvasResolutionPresetChanged and overwrite the boxes with the
    // first preset.
    const QSignalBlocker blocker(canvas_resolution_combo);
    canvas_resolution_combo->clear();
    for(const QSize& size : CanvasResolutionPresets(label))
    {
        canvas_resolution_combo->addItem(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()), size);
    }
}

// Selects the entry that equals the two boxes, adding one if needed. Both callers rebuild the list
// just before, so sizes added earlier do not pile up.
void KervaniDashboard::SelectCanvasResolutionPreset()
{
    if(canvas_resolution_combo == nullptr || canvas_width_box == nullptr || canvas_height_box == nullptr)
    {
        return;
    }
    const QSize wanted(canvas_width_box->value(), canvas_height_box->value());
    int         found = -1;
    for(int i = 0; i < canvas_resolution_combo->count() && found < 0; i++)
    {
        if(canvas_resolution_combo->itemData(i).toSize() == wanted)
        {
            found = i;
        }
    }
    const QSignalBlocker blocker(canvas_resolution_combo);
    // A size outside the presets gets its own entry at the end. With 16:9 and 100 × 56, the five
    // presets hold rows 0 to 4 and the added entry becomes row 5.
    if(found < 0)
    {
        canvas_resolution_combo->addItem(QStringLiteral("%1 × %2").arg(wanted.width()).arg(wanted.height()), wanted);
        found = canvas_resolution_combo->count() - 1;
    }
    canvas_resolution_combo->setCurrentIndex(found);
}

// Refreshes the boxes and both combos from the widget's grid, with the widget as the source.
// Numbers typed but not applied are replaced. Each change is made with signals blocked, so none of
// it counts as input by the user.
void KervaniDashboard::SyncCanvasResolutionControls()
{
    if(canvas_widget == nullptr || canvas_width_box == nullptr || canvas_height_box == nullptr)
    {
        return;
    }
    const int columns = canvas_widget->Columns();
    const int rows    = canvas_widget->Rows();
    {
        const QSignalBlocker width_blocker(canvas_width_box);
        const QSignalBlocker height_blocker(canvas_height_box);
        canvas_width_box->setValue(columns);
        canvas_height_box->setValue(rows);
    }
    if(canvas_aspect_combo != nullptr)
    {
        const double ratio = static_cast<double>(columns) / std::max(rows, 1);
        int          match = -1;
        for(const CanvasAspectPreset& aspect : CANVAS_ASPECTS)
        {
            // The tolerance lets rounded sizes find their ratio: 160 / 107 is 1.495 and is taken
            // as 3:2. The closest two ratios in the table, 3:2 and 16:10, are 0.1 apart, so at
            // most one can match.
            if(std::abs(static_cast<double>(aspect.width) / std::max(aspect.height, 1) - ratio) <= 0.01)
            {
                match = canvas_aspect_combo->findData(QString::fromLatin1(aspect.label));
                break;
            }
        }
        const QSignalBlocker blocker(canvas_aspect_combo);
        // Without a match, as for 200 × 100, the index becomes -1 and the combo has no text. The
        // rebuilt list is then empty and the selection step adds the grid's own size as its only
        // entry.
        canvas_aspect_combo->setCurrentIndex(match);
    }
    RebuildCanvasResolutionPresets();
    SelectCanvasResolutionPreset();
}

// Shows a second canvas widget in a modal full-screen dialog and returns when it closes. The
// dialog lives on the stack and owns its widgets, so they go with it. No signals of the copy are
// connected here, so changes made in it are not passed on to the page.
void KervaniDashboard::ShowCanvasFullScreenPreview()
{
    if(canvas_widget == nullptr || focused_controller == nullptr)
    {
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(tr("灯效画布预览"));
    dialog.setStyleSheet(light_theme ? QStringLiteral("QDialog{background:#F6FBFF;}")
                                     : QStringLiteral("QDialog{background:#0D0814;}"));
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(0, 0, 0, 0);

    auto* copy = new KervaniCanvasWidget(&dialog);
    // The copy gets its devices first and the layout second, the same order as in
    // ApplyCanvasConfig. The colours are handed over once, as the frame the page's widget holds at
    // that moment.
    RetargetCanvasWidget(copy);
    copy->LoadLayout(canvas_widget->SaveLayout());
    copy->SetCanvasEnabled(canvas_widget->IsCanvasEnabled());
    copy->SetFrameColors(canvas_widget->FrameColors());
    column->addWidget(copy, 1);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(16, 6, 16, 10);
    row->setSpacing(10);
    QLabel* hint = MakeLabel(tr("Esc 退出全屏预览"), "muted", &dialog);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPushButton* close = MakeSizedButton(tr("关闭"), "secondaryButton", &dialog, 96, 34);
    row->addWidget(hint, 1);
    row->addWidget(close);
    column->addLayout(row);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

    if(window() != nullptr && window()->screen() != nullptr)
    {
        // Moving the dialog onto the main window's screen first makes full screen open on that
        // monitor when there are several.
        dialog.setGeometry(window()->screen()->geometry());
    }
    dialog.setWindowState(Qt::WindowFullScreen);
    dialog.exec();
}

// Decides which blocks of the page are visible for the current effect, selection and running
// outputs. Apart from the page button, the members are checked for null before use.
void KervaniDashboard::RefreshZonePage()
{
    if(zones_page_button == nullptr)
    {
        return;
    }
    zones_page_button->show();
    RefreshLedGroupPanelAvailability();
    // True for exactly one selected device when the selection is not made up of groups only. In
    // the other cases the LED group timer is stopped.
    const bool single = !OnlyGroupsSelected() && selected_controllers.size() == 1;
    if(!single && led_group_timer != nullptr)
    {
        led_group_timer->stop();
    }
    const bool effect_page_shown = IsOneOf(current_effect, { "Video", "Canvas" });
    // While music runs, the canvas panel stays hidden even if the canvas switch is on.
    const bool canvas_live       = IsCanvasEnabled() && !music_running;
    if(canvas_tool_block != nullptr)
    {
        canvas_tool_block->setVisible(effect_page_shown || screen_effect_running || canvas_live
                                      || (advanced_view && video_mode));
    }
    if(canvas_panel != nullptr)
    {
        canvas_panel->setVisible(canvas_live);
    }
    UpdateCanvasPanelVisibility();
}

// The overview card and the resolution row take turns: the row shows with the canvas on, the card
// with it off. The summary is brought up to date only when the card shows, so switching the canvas
// off also refreshes it.
void KervaniDashboard::UpdateCanvasPanelVisibility()
{
    if(zone_overview_card == nullptr)
    {
        return;
    }
    const bool on = IsCanvasEnabled();
    if(canvas_resolution_block != nullptr)
    {
        canvas_resolution_block->setVisible(on);
    }
    zone_overview_card->setVisible(!on);
    if(!on)
    {
        UpdateLayoutSummary();
    }
}

// Works out the target devices, writes the summary text and refills the zone combo. It keeps a
// count the user has typed but not applied if an entry for it can still be found.
void KervaniDashboard::UpdateLayoutSummary()
{
    if(layout_summary_label == nullptr)
    {
        return;
    }
    std::vector<RGBController*> targets = OnlyGroupsSelected() ? SelectedControllers() : selected_controllers;
    if(targets.empty() && focused_controller != nullptr)
    {
        targets.push_back(focused_controller);
    }
    // With nothing selected the focused device stands in. Null entries and devices no longer in
    // all_controllers must go before the code below calls methods on the targets.
    std::erase_if(targets, [&](RGBController* c) { return c == nullptr || !ContainsPointer(all_controllers, c); });
    // Stored in the same order as the combo entries below refer to, since their data holds
    // positions in this list. It is set for an empty result too, so no earlier targets remain.
    zone_summary_controllers = targets;

    if(targets.empty())
    {
        layout_summary_label->setText(tr("尚未选择设备。\n\n选择左侧设备后可查看其区域与灯珠分布。"));
        if(zone_combo != nullptr)
        {
            const QSignalBlocker blocker(zone_combo);
            zone_combo->clear();
        }
        return;
    }

    QString text;
    if(targets.size() == 1)
    {
        RGBController* device = targets.front();
        text = TranslateUiText(QStringLiteral("设备：%1\n")).arg(DeviceDisplayName(device))
               + TranslateUiText(QStringLiteral("区域：%1 个 · 灯珠：%2 颗\n"))
                     .arg(device->GetZoneCount())
                     .arg(device->GetLEDCount());
        for(std::size_t zone = 0; zone < device->GetZoneCount(); zone++)
        {
            const auto index = static_cast<uint32_t>(zone);
            // The number list has one place for each placeholder: the LED count stands where %3
            // is, and -1 where there is no count. The arg call with three strings replaces in one
            // pass, so a zone name holding "%3" is not filled in by mistake.
            text += PluralForms(TranslateUiText(QStringLiteral("\n%1. %2 · %3 颗灯珠")), { -1, -1, device->GetLEDsInZone(index) })
                        .arg(QString::number(zone + 1), QString::fromStdString(device->GetZoneName(index)),
                             QString::number(device->GetLEDsInZone(index)));
        }
    }
    else
    {
        // For several devices the text gives the total and one line per device, without listing
        // zones.
        std::size_t total = 0;
        for(RGBController* device : targets)
        {
            total += device->GetLEDCount();
        }
        text = TranslateUiText(QStringLiteral("设备：%1 台 · 灯珠：%2 颗\n")).arg(targets.size()).arg(total);
        for(RGBController* device : targets)
        {
            text += PluralForms(TranslateUiText(QStringLiteral("\n%1 · %2 颗灯珠")), { -1, static_cast<qlonglong>(device->GetLEDCount()) })
                        .arg(DeviceDisplayName(device), QString::number(device->GetLEDCount()));
        }
    }
    text += tr("\n\n提示：启用灯效画布后，可在此按区域映射灯珠并预览画面。");
    layout_summary_label->setText(text);

    if(zone_combo == nullptr)
    {
        return;
    }
    // Stays in force to the end of the method, covering the clear, the new entries and the final
    // selection. Otherwise each change of index would reset typed_zone_count before
    // TypedCountEntry is asked for it.
    const QSignalBlocker blocker(zone_combo);
    zone_combo->clear();
    constexpr uint32_t RESIZABLE = 0x1 | 0x2;
    // Becomes true once one zone of one target has either flag bit set. Then only such zones are
    // offered; if no zone has one, all zones are listed.
    bool               resizable_only = false;
    for(RGBController* device : targets)
    {
        for(std::size_t zone = 0; zone < device->GetZoneCount() && !resizable_only; zone++)
        {
            resizable_only = (device->GetZoneFlags(static_cast<uint32_t>(zone)) & RESIZABLE) != 0;
        }
    }
    int first_empty = -1;
    for(std::size_t j = 0; j < targets.size(); j++)
    {
        RGBController* device = targets[j];
        for(std::size_t k = 0; k < device->GetZoneCount(); k++)
        {
            const auto zone = static_cast<uint32_t>(k);
            if(resizable_only && (device->GetZoneFlags(zone) & RESIZABLE) == 0)
            {
                continue;
            }
            const uint32_t leds = device->GetLEDsInZone(zone);
            QString        entry = PluralForms(TranslateUiText(QStringLiteral("%1 · %2 颗")), { -1, leds })
                                .arg(QString::fromStdString(device->GetZoneName(zone)), QString::number(leds));
            if(targets.size() > 1)
            {
                entry = DeviceDisplayName(device) + QStringLiteral(" · ") + entry;
            }
            // The data holds the position in targets and the device's own zone number: "1:0" is
            // the first zone of the second device. Skipped zones leave gaps in the zone numbers,
            // so the combo row cannot be used in their place.
            zone_combo->addItem(entry, QStringLiteral("%1:%2").arg(j).arg(k));
            if(leds == 0 && first_empty < 0)
            {
                first_empty = zone_combo->count() - 1;
            }
        }
    }
    if(zone_combo->count() == 0)
    {
        return;
    }
    const int typed = TypedCountEntry();
    // An entry with a typed count comes first, then the first zone without LEDs, which probably
    // still needs a size, then row 0.
    zone_combo->setCurrentIndex(typed >= 0 ? typed : (first_empty >= 0 ? first_empty : 0));
    // When no entry was found for the typed count and PlaceWaitingTypedCount does not accept the
    // selected row either, the typed count is dropped.
    if(typed < 0 && !PlaceWaitingTypedCount(zone_combo->currentIndex()))
    {
        typed_zone_count.reset();
    }
    // Called directly because the combo's signal, which would normally update the count box, is
    // still blocked.
    ShowZoneOverviewCount(zone_combo->currentIndex());
}

// Refills the tray from the widget's device records and updates the resolution controls and the
// LED count box. Called after layout, resolution and configuration changes, as the stored indexes
// are valid only for the current records.
void KervaniDashboard::RebuildCanvasDeviceList()
{
    if(canvas_tray == nullptr || canvas_widget == nullptr)
    {
        return;
    }
    SyncCanvasResolutionControls();
    const bool    on       = IsCanvasEnabled();
    const QString on_text  = TranslateUiText(QStringLiteral("%1 · %2\nLED %3"));
    const QString off_text = TranslateUiText(QStringLiteral("%1\nLED %2"));
    const QString tip_text = TranslateUiText(QStringLiteral("%1\n灯珠 %2 · 起始 %3 · 类型 %4"));
    const int     selected = canvas_widget->SelectedIndex();
    {
        // Clearing the tray and restoring the current item would otherwise send selection signals
        // while the list is half built. The inner block ends the blocking as soon as the tray is
        // complete.
        const QSignalBlocker blocker(canvas_tray);
        canvas_tray->clear();
        for(int index = 0; index < canvas_widget->DeviceCount(); index++)
        {
            const KervaniCanvasDevice& record = canvas_widget->DeviceAt(index);
            // A negative header_index means the record stands for no single header and uses its
            // own name. Others are numbered from one, so index 0 reads "Header 1".
            const QString title = record.header_index < 0 ? record.name
                                                          : QStringLiteral("Header %1").arg(record.header_index + 1);
            // One pass each, so a name holding "%1" stays as it is.
            const QString count = QString::number(record.led_count);
            const QString text  = on ? on_text.arg(title, record.placed ? tr("已放置") : tr("未放置"), count)
                                     : off_text.arg(title, count);
            // These values appear in the tooltip when the record has no header, its controller is
            // gone, or the header number is beyond the controller's zones. The last check keeps
            // the zone calls within range.
            uint32_t       zone_start = 0;
            uint32_t       zone_type  = 1;
            RGBController* controller = canvas_widget->ControllerAt(record.controller_index);
            if(record.header_index >= 0 && controller != nullptr
               && static_cast<std::size_t>(record.header_index) < controller->GetZoneCount())
            {
                zone_start = controller->GetZoneStartIndex(static_cast<uint32_t>(record.header_index));
                zone_type  = controller->GetZoneType(static_cast<uint32_t>(record.header_index));
            }
            // Giving the tray as parent appends the item and makes the tray its owner, so the
            // clear above deletes the items of the previous fill.
            auto* item = new QListWidgetItem(PlacedIcon(record.placed), text, canvas_tray);
            item->setData(Qt::UserRole, index);
            // Icon-mode items are only as wide as their wrapped text: give
            // each the grid cell, so both lines show in either language.
            item->setSizeHint(canvas_tray->gridSize() - QSize(8, 8));
            item->setToolTip(tip_text.arg(record.name, count, QString::number(zone_start), QString::number(zone_type)));
            if(index == selected)
            {
                canvas_tray->setCurrentItem(item);
            }
        }
    }
    if(canvas_led_count_box != nullptr)
    {
        const bool           valid = selected >= 0 && selected < canvas_widget->DeviceCount();
        // Blocked for the same reason as in OnCanvasSelectionChanged: filling the box must not
        // write a count to the device. Without a valid selection the old number stays visible, but
        // the box is disabled.
        const QSignalBlocker blocker(canvas_led_count_box);
        if(valid)
        {
            canvas_led_count_box->setValue(canvas_widget->DeviceAt(selected).led_count);
        }
        canvas_led_count_box->setEnabled(valid);
    }
}
