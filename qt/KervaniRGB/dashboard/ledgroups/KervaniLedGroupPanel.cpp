// The LED-group panel of the zones page: header with the add controls, one
// card per LED group, the coverage line, the zone LED-count row and the
// selection line. The dashboard keeps the panel hidden but always current.
#include "KervaniDashboard.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "KervaniBridge.h"
#include "KervaniDeviceRail.h"
#include "KervaniLanguage.h"
#include "KervaniLedGroupRanges.h"
#include "KervaniPromptCard.h"
#include "KervaniWidgetHelpers.h"
#include "RGBController.h"

namespace
{

// The object name in the selector keeps the border on the panel itself: QLabel derives from
// QFrame, so a plain QFrame rule would frame each label as well.
const char* const PANEL_STYLE = "QFrame#groupPanel { background:#140D20; border:1px solid #332147; border-radius:10px; }"
                                "QFrame#groupPanel QLabel { background:transparent; }";
const char* const CARD_STYLE_SELECTED =
    "QFrame#ledGroupCard{background:#241633;border:2px solid #D86BFF;border-radius:9px;}";
const char* const CARD_STYLE = "QFrame#ledGroupCard{background:#1B1129;border:1px solid #332147;border-radius:9px;}";
const char* const DELETE_STYLE =
    "QPushButton{color:#FFFFFF; font-size:14px; font-weight:600;background:#2A1740; border:1px solid #5A3A7A; "
    "border-radius:12px;}QPushButton:hover{background:#3A2055; border-color:#D86BFF;}";
const char* const SMALL_LABEL_STYLE = "color:#CFC7DA; font-size:10px;";
const char* const VALUE_STYLE       = "color:#FFFFFF; font-size:12px; font-weight:600;";
const char* const SPIN_STYLE        = "QSpinBox{color:#FFFFFF; background:#0F0918;}";

// The coverage line: a fault in red, anything else in the theme's text colour.
QString SummaryStyle(bool light, bool fault)
{
    if(fault)
    {
        return QStringLiteral("color:#F08A9B; font-size:10px;");
    }
    return light ? QStringLiteral("color:#315B7A; font-size:10px;") : QStringLiteral("color:#E8E1F2; font-size:10px;");
}

constexpr int LIST_HEIGHT_EMPTY = 86;
constexpr int LIST_HEIGHT_MAX   = 230;
constexpr int CARD_HEIGHT       = 112;
// The upper bound the zone box starts with; OnLedGroupZoneChosen replaces it with the range of the
// chosen zone.
constexpr int ZONE_LED_MAX      = 512;

QLabel* StyledLabel(const QString& text, const char* style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

// The row has no parent yet; it gets one, and with it an owner, when the caller passes it to
// addLayout.
QHBoxLayout* Row(int spacing)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    return row;
}

// The range is set before the value because QSpinBox clamps to its present range, 0 to 99 by
// default: a value of 150 set first would end as 99. A total of 0 still gives the valid range
// 1..1.
QSpinBox* RangeBox(int total, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(1, std::max(total, 1));
    box->setValue(value);
    box->setFixedWidth(76);
    box->setStyleSheet(QString::fromLatin1(SPIN_STYLE));
    return box;
}

} // namespace

// Creates the widgets once and stores those that later calls refill in members. No cards are made
// here: RebuildLedGroupPanel fills the list and both combos from the live data, and it does
// nothing until the list members set here exist.
QFrame* KervaniDashboard::BuildLedGroupPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("groupPanel"));
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    panel->setStyleSheet(QString::fromLatin1(PANEL_STYLE));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    auto* header = Row(6);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(1);
    QLabel* title = MakeLabel(tr("灯珠区域设置（画布关闭时生效）"), "groupTitle", panel);
    title->setStyleSheet(QStringLiteral("color:#F4EEFF; font-size:12px; font-weight:600;"));
    QLabel* hint = MakeLabel(tr("组内串联，组间并联；未覆盖灯珠关闭"), "groupHint", panel);
    hint->setStyleSheet(QStringLiteral("color:#C8BED6; font-size:10px;"));
    titles->addWidget(title);
    titles->addWidget(hint);
    header->addLayout(titles);
    // This combo works as a menu: choosing a zone adds a group at once through AddLedGroupForZone,
    // without a press of the button beside it.
    led_group_area_combo = new QComboBox(panel);
    led_group_area_combo->setMinimumSize(190, 28);
    led_group_area_combo->setToolTip(tr("按设备区域添加分组（自动覆盖该区域的灯珠范围）"));
    add_led_group_button = MakePointingButton(tr("+ 添加分组"), "secondaryButton", panel);
    add_led_group_button->setMinimumHeight(28);
    header->addWidget(led_group_area_combo);
    header->addWidget(add_led_group_button);
    column->addLayout(header);

    led_group_scroll = new QScrollArea(panel);
    led_group_scroll->setWidgetResizable(true);
    led_group_scroll->setFrameShape(QFrame::NoFrame);
    led_group_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // These two bounds hold only until the first RebuildLedGroupPanel, which sets one height from
    // the number of cards.
    led_group_scroll->setMinimumHeight(LIST_HEIGHT_EMPTY);
    led_group_scroll->setMaximumHeight(196);
    led_group_scroll->setStyleSheet(
        QStringLiteral("QScrollArea{background:transparent;border:none;}QScrollArea>QWidget>QWidget{background:transparent;}"));
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it. The cards are later created as its children.
    auto* list = new QWidget();
    list->setStyleSheet(QStringLiteral("background:transparent;"));
    led_group_list_layout = new QVBoxLayout(list);
    led_group_list_layout->setContentsMargins(0, 0, 0, 0);
    led_group_list_layout->setSpacing(6);
    // The stretch takes the spare height so that rows stay at the top. A rebuild removes it
    // together with the rows, so each of its paths has to add it again.
    led_group_list_layout->addStretch(1);
    led_group_scroll->setWidget(list);
    column->addWidget(led_group_scroll);

    led_group_summary_label = StyledLabel(tr("尚未添加分组"), "color:#E8E1F2; font-size:10px;", panel);
    led_group_summary_label->setWordWrap(true);
    column->addWidget(led_group_summary_label);

    auto* zone_row = Row(6);
    zone_row->addWidget(StyledLabel(tr("区域灯珠数"), SMALL_LABEL_STYLE, panel));
    led_group_zone_combo = new QComboBox(panel);
    led_group_zone_combo->setMinimumSize(150, 26);
    led_group_zone_box = new QSpinBox(panel);
    led_group_zone_box->setRange(0, ZONE_LED_MAX);
    led_group_zone_box->setFixedWidth(64);
    led_group_zone_box->setMinimumHeight(26);
    led_group_zone_apply_button = MakePointingButton(tr("应用"), "secondaryButton", panel);
    led_group_zone_apply_button->setFixedWidth(48);
    led_group_zone_apply_button->setMinimumHeight(26);
    zone_row->addWidget(led_group_zone_combo, 1);
    zone_row->addWidget(led_group_zone_box);
    zone_row->addWidget(led_group_zone_apply_button);
    column->addLayout(zone_row);

    auto* selection_row       = Row(6);
    led_group_selection_label = StyledLabel(tr("未选择分组"), "color:#FFFFFF; font-size:10px;", panel);
    selection_row->addWidget(led_group_selection_label, 1);
    column->addLayout(selection_row);

    // currentIndexChanged also fires when code changes the index, so FillLedGroupZoneCombos blocks
    // both combos while it refills them.
    connect(led_group_area_combo, &QComboBox::currentIndexChanged, this, &KervaniDashboard::AddLedGroupForZone);
    connect(add_led_group_button, &QPushButton::clicked, this, &KervaniDashboard::AddLedGroup);
    connect(led_group_zone_combo, &QComboBox::currentIndexChanged, this, &KervaniDashboard::OnLedGroupZoneChosen);
    connect(led_group_zone_apply_button, &QPushButton::clicked, this, &KervaniDashboard::ApplyPanelZoneSize);
    return panel;
}

// Loads the box with the chosen zone's allowed range and present count. The range goes in first,
// since setValue would clamp the count to the limits of the zone shown before.
void KervaniDashboard::OnLedGroupZoneChosen(int index)
{
    if(index < 0 || focused_controller == nullptr || led_group_zone_combo == nullptr || led_group_zone_box == nullptr)
    {
        return;
    }
    // toInt gives 0 for data that is no number, which would pass for the first zone; ok tells the
    // two apart.
    bool      ok   = false;
    const int zone = led_group_zone_combo->itemData(index).toInt(&ok);
    if(ok && zone >= 0 && static_cast<std::size_t>(zone) < focused_controller->GetZoneCount())
    {
        const ZoneCountRange range = ZoneCountRangeOf(focused_controller, static_cast<uint32_t>(zone));
        led_group_zone_box->setRange(range.minimum, range.maximum);
        led_group_zone_box->setValue(static_cast<int>(focused_controller->GetLEDsInZone(static_cast<uint32_t>(zone))));
    }
}

// The add button needs one clear target: a focused device, a selection that is not groups only,
// and exactly one selected device. With two devices selected it is disabled.
void KervaniDashboard::RefreshLedGroupPanelAvailability()
{
    if(group_panel != nullptr)
    {
        group_panel->hide();
    }
    if(add_led_group_button != nullptr)
    {
        add_led_group_button->setEnabled(focused_controller != nullptr && !OnlyGroupsSelected()
                                         && selected_controllers.size() == 1);
    }
}

// Lists the focused device's zones in both combos, each entry carrying its zone index as item
// data. With no focused device, or with groups alone selected, the zone count is 0, so the loop in
// fill never reaches the null pointer.
void KervaniDashboard::FillLedGroupZoneCombos()
{
    const bool    list_zones = focused_controller != nullptr && !OnlyGroupsSelected();
    const QString item_text  = TranslateUiText(QStringLiteral("%1 · %2 颗"));
    const int     zones      = list_zones ? static_cast<int>(focused_controller->GetZoneCount()) : 0;
    auto          fill       = [&](QComboBox* combo) {
        for(int i = 0; i < zones; i++)
        {
            const auto zone = static_cast<uint32_t>(i);
            // Both values go into one arg call, which replaces the markers in a single pass: a
            // zone name that itself contains %2 is left as it is.
            combo->addItem(PluralForms(item_text, { -1, focused_controller->GetLEDsInZone(zone) }).arg(QString::fromStdString(focused_controller->GetZoneName(zone)),
                                         QString::number(focused_controller->GetLEDsInZone(zone))),
                           i);
        }
    };
    {
        // Clearing the combo and inserting its first entry both change the current index; blocked,
        // neither reaches AddLedGroupForZone.
        const QSignalBlocker blocker(led_group_area_combo);
        led_group_area_combo->clear();
        // The prompt takes index 0, so zone i sits at index i + 1 and AddLedGroupForZone ignores
        // index 0. A refill selects the prompt again, so the same zone can be picked twice in a
        // row. The combo is enabled only when it holds more than the prompt.
        led_group_area_combo->addItem(tr("按区域添加…"), -1);
        fill(led_group_area_combo);
        led_group_area_combo->setEnabled(led_group_area_combo->count() > 1);
    }
    if(led_group_zone_combo == nullptr || led_group_zone_box == nullptr)
    {
        return;
    }
    // OnLedGroupZoneChosen does not run while the signals are blocked, so the count of the first
    // zone is put into the box by hand below. Each refill returns the choice to that zone.
    const QSignalBlocker blocker(led_group_zone_combo);
    led_group_zone_combo->clear();
    fill(led_group_zone_combo);
    led_group_zone_combo->setEnabled(led_group_zone_combo->count() > 0);
    if(led_group_zone_combo->count() > 0)
    {
        led_group_zone_combo->setCurrentIndex(0);
        led_group_zone_box->setValue(static_cast<int>(focused_controller->GetLEDsInZone(0)));
    }
}

// Builds the card for one group; the caller guarantees that index lies in the list. The handlers
// capture the index and not a reference, because the list may move its elements. An index is right
// only until a group is added or removed, which is why those operations rebuild all cards.
QWidget* KervaniDashboard::BuildLedGroupCard(int index, int total)
{
    const LedGroup& group    = bound_led_groups.groups[index];
    // With no selection the stored index is -1, which matches no card.
    const bool      selected = index == bound_led_groups.selected;
    QWidget*        list     = led_group_scroll->widget();
    auto*           card     = new QFrame(list);
    card->setObjectName(QStringLiteral("ledGroupCard"));
    card->setStyleSheet(QString::fromLatin1(selected ? CARD_STYLE_SELECTED : CARD_STYLE));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(5);

    auto* head  = Row(5);
    // Radio buttons exclude each other only among siblings, and each of these has its own card as
    // parent. Checking one therefore leaves the old one checked until the rebuild draws the cards
    // from the new selection.
    auto* radio = new QRadioButton(card);
    // Checked before the toggled handler is connected, so drawing the selected card does not load
    // its effect again.
    radio->setChecked(selected);
    QPushButton* remove = MakePointingButton(QStringLiteral("✕"), "", card);
    remove->setFixedSize(24, 24);
    remove->setToolTip(tr("删除此组"));
    remove->setStyleSheet(QString::fromLatin1(DELETE_STYLE));
    head->addWidget(radio);
    head->addWidget(StyledLabel(tr("组 %1").arg(index + 1), "color:#F4EEFF; font-size:11px; font-weight:600;", card));
    head->addStretch(1);
    head->addWidget(remove);
    column->addLayout(head);

    auto*     range       = Row(6);
    // Both boxes receive their values before their signals are connected; otherwise building a
    // card would count as an edit and clear the group's applied mark.
    QSpinBox* start_box   = RangeBox(total, group.start, card);
    QSpinBox* end_box     = RangeBox(total, group.end, card);
    // The label is kept for the range handlers, which rewrite its text in place. It lives in the
    // same card as the boxes that use it.
    QLabel*   count_label = StyledLabel(PluralForms(tr("共 %1 颗"), { RangeLedCount(group.start, group.end) }).arg(RangeLedCount(group.start, group.end)),
                                        "color:#FFFFFF; font-size:10px;", card);
    range->addWidget(StyledLabel(tr("灯珠范围"), SMALL_LABEL_STYLE, card));
    range->addWidget(start_box);
    range->addWidget(StyledLabel(tr("至"), "color:#CFC7DA;", card));
    range->addWidget(end_box);
    range->addWidget(count_label);
    range->addStretch(1);
    column->addLayout(range);

    auto* effect = Row(6);
    effect->addWidget(StyledLabel(tr("已应用灯效"), SMALL_LABEL_STYLE, card));
    // An applied group shows the mode it was applied with, which can differ from the one stored in
    // its editable field.
    effect->addWidget(StyledLabel(group.applied ? EffectLabel(group.active_mode) : tr("未应用"), VALUE_STYLE, card));
    effect->addStretch(1);
    column->addLayout(effect);

    // toggled also reports the button that loses its mark; only the one gaining it acts. The new
    // selection is stored first because LoadSelectedLedGroupEffect reads it.
    connect(radio, &QRadioButton::toggled, this, [this, index](bool checked) {
        if(!checked)
        {
            return;
        }
        bound_led_groups.selected = index;
        LoadSelectedLedGroupEffect();
        // The button that fired goes with the rebuild: rebuild after its event.
        QTimer::singleShot(0, this, &KervaniDashboard::RebuildLedGroupPanel);
    });
    connect(start_box, &QSpinBox::valueChanged, this,
            [this, index, count_label](int value) { OnLedGroupStartChanged(index, count_label, value); });
    connect(end_box, &QSpinBox::valueChanged, this,
            [this, index, count_label](int value) { OnLedGroupEndChanged(index, count_label, value); });
    // DeleteLedGroup rebuilds the panel while this click is still being delivered. That works
    // because the rebuild hides the old cards and leaves their deletion to the event loop.
    connect(remove, &QPushButton::clicked, this, [this, index]() { DeleteLedGroup(index); });
    return card;
}

// Drops all rows and draws the list anew from bound_led_groups. It ends in one of three states: no
// device, a device without groups, or one card per group. The first two return early, each with
// its own summary text.
void KervaniDashboard::RebuildLedGroupPanel()
{
    // Both members come from BuildLedGroupPanel, which also makes the labels used below, so this
    // test covers those too.
    if(led_group_list_layout == nullptr || led_group_scroll == nullptr)
    {
        return;
    }
    // takeAt passes the layout item to the caller, who must delete it; the widget inside belongs
    // to its parent and is handled apart. The stretch is an item without a widget.
    while(QLayoutItem* item = led_group_list_layout->takeAt(0))
    {
        if(QWidget* widget = item->widget())
        {
            // A row's own signal may be what led here: delete it later.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The label was one of the rows just discarded, so the pointer must not outlive it.
    led_group_empty_label = nullptr;
    // Runs before the early returns so that the combos are emptied and disabled when no device is
    // focused.
    FillLedGroupZoneCombos();
    led_group_selection_label->setText(tr("未选择分组"));

    const int count = static_cast<int>(bound_led_groups.groups.size());
    // One card gives 112 + 8 = 120 pixels. Two would need 232 and are held at 230, so from there
    // on the list scrolls.
    led_group_scroll->setFixedHeight(count == 0 ? LIST_HEIGHT_EMPTY : std::min(count * CARD_HEIGHT + 8, LIST_HEIGHT_MAX));

    // Takes back the red that an earlier fault may have left, since the early returns below set
    // only the text.
    led_group_summary_label->setStyleSheet(SummaryStyle(light_theme, false));
    if(focused_controller == nullptr)
    {
        led_group_summary_label->setText(tr("选择设备后可设置灯珠分组"));
        led_group_list_layout->addStretch(1);
        return;
    }
    if(count == 0)
    {
        led_group_empty_label = StyledLabel(tr("尚未添加分组，点击右上角“+ 添加分组”"), "color:#9B91AA; padding:12px;",
                                            led_group_scroll->widget());
        led_group_empty_label->setAlignment(Qt::AlignCenter);
        led_group_list_layout->addWidget(led_group_empty_label);
        led_group_list_layout->addStretch(1);
        led_group_summary_label->setText(tr("全部灯珠当前未分组（关闭）"));
        return;
    }
    // One total serves all cards, so their spin boxes share the same upper limit.
    const int total = LedGroupTotal();
    for(int i = 0; i < count; i++)
    {
        led_group_list_layout->addWidget(BuildLedGroupCard(i, total));
    }
    led_group_list_layout->addStretch(1);
    // The result is ignored here: after a full rebuild the selection line is shown even when the
    // ranges have a fault.
    ShowLedGroupCoverage();
    ShowLedGroupSelection();
    UpdateCurrentEffectLabel();
}

// Writes either the first fault or the number of uncovered LEDs, and returns whether the list is
// valid. With groups 1–3 and 5–6 on 10 LEDs the line reports 5 uncovered: 4 and 7 to 10.
bool KervaniDashboard::ShowLedGroupCoverage()
{
    QString reason;
    if(!ValidateLedGroups(&reason))
    {
        led_group_summary_label->setStyleSheet(SummaryStyle(light_theme, true));
        led_group_summary_label->setText(reason);
        return false;
    }
    led_group_summary_label->setStyleSheet(SummaryStyle(light_theme, false));
    led_group_summary_label->setText(
        tr("未覆盖灯珠：%1 颗（关闭）").arg(UncoveredLedCount(bound_led_groups.groups, LedGroupTotal())));
    return true;
}

// The stored selection counts from 0 and the text from 1, so index 0 reads as group 1.
void KervaniDashboard::ShowLedGroupSelection()
{
    if(!HasValidLedGroupSelection())
    {
        led_group_selection_label->setText(tr("未选择分组"));
        return;
    }
    const LedGroup& group = bound_led_groups.groups[bound_led_groups.selected];
    led_group_selection_label->setText(
        tr("已选择：组 %1（%2–%3）").arg(bound_led_groups.selected + 1).arg(group.start).arg(group.end));
}

// Refreshes the two text lines without touching the cards, so a spin box that is being edited
// keeps its focus. While the ranges have a fault, the selection line keeps its previous text.
void KervaniDashboard::UpdateLedGroupSummary()
{
    if(led_group_summary_label == nullptr)
    {
        return;
    }
    if(ShowLedGroupCoverage())
    {
        ShowLedGroupSelection();
    }
}

void KervaniDashboard::ShowVideoGroupPrompt()
{
    RunPromptCard(this, tr("不支持分组"), tr("不支持视频画面灯效分组"), false);
}
