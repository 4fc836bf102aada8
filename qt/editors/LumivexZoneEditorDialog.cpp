/*
 * Edits one zone of a controller: name, size, type, matrix map, segments and device-specific
 * settings. The constructor loads the zone into `working` and builds the widgets from it; segments
 * live in tree rows, whose cell widgets hold the values, until SegmentsFromTree turns them back
 * into data. Slots keep paired widgets equal, set a mark bit in `working.flags` and revalidate the
 * segments. ShowDialog hands the result to the controller and saves it after OK, while the reset
 * button does so at once and closes the dialog.
 */
#include "LumivexZoneEditorDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AtomicFile.h"
#include "EditorConfiguration.h"
#include "JsonText.h"
#include "LogManager.h"
#include "LumivexDynamicSettingsWidget.h"
#include "LumivexMatrixMapEditorDialog.h"
#include "LumivexSegmentExportDialog.h"
#include "QTooltipedSlider.h"
#include "RGBController.h"
#include "RGBControllerBounds.h"
#include "RGBControllerJSON.h"

using nlohmann::json;

namespace
{
// The low bits say which fields may be changed; the bits from 0x1000 up say which ones were
// changed by hand. Either of the two resizable bits is enough to enable the size widgets.
constexpr uint32_t resizable_a       = 0x1;
constexpr uint32_t resizable_b       = 0x2;
constexpr uint32_t name_editable     = 0x4;
constexpr uint32_t type_editable     = 0x8;
constexpr uint32_t map_editable      = 0x10;
constexpr uint32_t segments_editable = 0x20;
constexpr uint32_t marked_size       = 0x1000;
constexpr uint32_t marked_name       = 0x2000;
constexpr uint32_t marked_type       = 0x4000;
constexpr uint32_t marked_map        = 0x8000;
constexpr uint32_t marked_segments   = 0x10000;
constexpr uint32_t marked_settings   = 0x20000;
// Has to stay the union of the marked bits above: 0xF000 for the first four plus 0x10000 and
// 0x20000. The reset clears exactly this mask and so keeps the editable bits.
constexpr uint32_t marked_all        = 0x3F000;

// Segments form a flat list: a group entry comes first and the member entries after it belong to
// it.
constexpr uint32_t segment_group  = 1;
constexpr uint32_t segment_member = 2;

// Import files are outside input: a tree of at most this many rows.
constexpr std::size_t max_import_rows = 4096;

// The position is the stored type number, since combo box indices are cast straight to and from
// it; 1 is "Linear". Reordering the names would change the meaning of existing zones and segments.
const char* const type_names[] = {"Single", "Linear", "Matrix", "Linear Loop", "Matrix Loop X", "Matrix Loop Y",
                                  "Segmented"};

// Height comes first: 4 rows of 12 columns read "4x12".
QString MapCaption(const matrix_map& map)
{
    return QString::number(map.height) + QStringLiteral("x") + QString::number(map.width);
}

// Text that is no unsigned 32-bit decimal, such as "", "-3" or "4294967296", counts as 0, which
// SegmentsValid rejects as a segment size.
uint32_t ReadCount(const QString& text)
{
    bool           ok    = false;
    const uint32_t value = text.toUInt(&ok);
    return ok ? value : 0;
}

// How many of its configured map and segments a restore keeps of `z`, and
// the lines it logs for what it changes.
std::size_t KeptParts(zone z, std::string* lines = nullptr)
{
    // `z` is the function's own copy, so fitting it leaves the caller's zone alone.
    const std::vector<std::string> changed = FitZoneShape(z, z.leds_count, true);
    if(lines != nullptr)
    {
        *lines = JoinShapeChanges(changed);
    }
    // Counted after the fitting: two remaining segments and a map flag that is still set give 3.
    return z.segments.size() + ((z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP) ? 1 : 0);
}
}

// Opens the map editor on this row's own `map`, taking the name and size from the cell widgets as
// they read now, typed but unsaved values included.
void SegmentTreeWidgetItem::on_button_matrix_map_clicked()
{
    QTreeWidget* owner = treeWidget();
    // An item has no tree until it is added to one, and then there are no cell widgets to read.
    if(owner == nullptr)
    {
        return;
    }
    auto* name   = qobject_cast<QLineEdit*>(owner->itemWidget(this, 0));
    auto* button = qobject_cast<QPushButton*>(owner->itemWidget(this, 2));
    auto* size   = qobject_cast<QLineEdit*>(owner->itemWidget(this, 3));
    // A segment's map is bounded by the zone's LEDs, not the segment's.
    const auto* zone_size = owner->window()->findChild<QSlider*>(QStringLiteral("SliderZoneSize"));
    LumivexMatrixMapEditorDialog editor(name != nullptr ? name->text() : QString(), &map,
                                        size != nullptr ? int(ReadCount(size->text())) : 0, nullptr,
                                        zone_size != nullptr ? zone_size->value() : -1);
    if(const auto* zone_editor = qobject_cast<const LumivexZoneEditorDialog*>(owner->window()))
    {
        // The lambda holds bare pointers to this row and the zone dialog. That works because the
        // editor is a local object and its modal run ends before this function returns.
        editor.SetZoneCheck([zone_editor, this](const matrix_map& typed) { return zone_editor->LeftOutWith(this, typed); });
    }
    editor.ShowDialog();
    if(button != nullptr)
    {
        button->setText(MapCaption(map));
    }
}

LumivexZoneEditorDialog::LumivexZoneEditorDialog(RGBController* new_controller, unsigned int new_zone, QWidget* parent)
    : QDialog(parent), controller(new_controller), zone_index(new_zone)
{
    setObjectName(QStringLiteral("LumivexZoneEditorDialog"));
    resize(750, 496);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(0, 1);
    group_zone = new QGroupBox(this);
    group_zone->setObjectName(QStringLiteral("GroupBoxZoneConfiguration"));
    auto* zone_grid = new QGridLayout(group_zone);
    // Returns the widget with its own type, so creation, naming and assignment fit in one line.
    // The names are functional: connectSlotsByName matches the on_..._... slots by them, and the
    // segment rows look up "SliderZoneSize".
    auto  named     = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    label_name     = named(new QLabel(group_zone), "LabelZoneName");
    line_edit_name = named(new QLineEdit(group_zone), "LineEditZoneName");
    label_size     = named(new QLabel(group_zone), "LabelZoneSize");
    slider_size    = named(new QTooltipedSlider(group_zone), "SliderZoneSize");
    slider_size->setOrientation(Qt::Horizontal);
    spin_size  = named(new QSpinBox(group_zone), "SpinBoxZoneSize");
    label_type = named(new QLabel(group_zone), "LabelZoneType");
    combo_type = named(new QComboBox(group_zone), "ComboBoxZoneType");
    label_map  = named(new QLabel(group_zone), "LabelZoneMatrixMap");
    button_map = named(new QPushButton(group_zone), "ButtonZoneMatrixMap");
    zone_grid->addWidget(label_name, 0, 0);
    zone_grid->addWidget(line_edit_name, 0, 1, 1, 2);
    zone_grid->addWidget(label_size, 1, 0);
    zone_grid->addWidget(slider_size, 1, 1);
    zone_grid->addWidget(spin_size, 1, 2);
    auto* settings_grid = new QGridLayout();
    settings_grid->setObjectName(QStringLiteral("GroupBoxZoneSettings"));
    settings_grid->addWidget(label_type, 0, 0);
    settings_grid->addWidget(combo_type, 0, 1);
    settings_grid->addWidget(label_map, 0, 2);
    settings_grid->addWidget(button_map, 0, 3);
    zone_grid->addLayout(settings_grid, 3, 0, 1, 3);
    grid->addWidget(group_zone, 0, 0);

    group_segments = named(new QGroupBox(this), "GroupBoxSegments");
    auto* segments_grid = new QGridLayout(group_segments);
    segments_grid->setObjectName(QStringLiteral("gridLayout_2"));
    tree = named(new QTreeWidget(group_segments), "SegmentsTreeWidget");
    tree->setColumnCount(5);
    // Groups cannot be folded by the user; AddSegmentRow expands them, so members stay in view.
    tree->setItemsExpandable(false);
    tree->header()->setStretchLastSection(true);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    segments_grid->addWidget(tree, 0, 0, 1, 5);
    button_add       = named(new QPushButton(group_segments), "AddSegmentButton");
    button_add_group = named(new QPushButton(group_segments), "AddSegmentGroupButton");
    button_remove    = named(new QPushButton(group_segments), "RemoveSegmentButton");
    button_import    = named(new QPushButton(group_segments), "ImportConfigurationButton");
    button_export    = named(new QPushButton(group_segments), "ExportConfigurationButton");
    QPushButton* segment_buttons[] = {button_add, button_add_group, button_remove, button_import, button_export};
    for(int i = 0; i < 5; i++)
    {
        segments_grid->addWidget(segment_buttons[i], 1, i);
    }
    grid->addWidget(group_segments, 2, 0);

    group_specific = named(new QGroupBox(this), "GroupBoxDeviceSpecificZoneConfiguration");
    auto* specific_layout = new QVBoxLayout(group_specific);
    auto* scroll          = named(new QScrollArea(group_specific), "ScrollAreaDeviceSpecificZoneConfiguration");
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it over to the scroll area.
    auto* scroll_widget = named(new QWidget(), "ScrollAreaDeviceSpecificZoneConfigurationWidget");
    settings_layout     = new QVBoxLayout(scroll_widget);
    settings_layout->setObjectName(QStringLiteral("ScrollAreaDeviceSpecificZoneConfigurationLayout"));
    scroll->setWidget(scroll_widget);
    specific_layout->addWidget(scroll);
    grid->addWidget(group_specific, 3, 0);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("HorizontalLayoutButtonBox"));
    button_reset = named(new QPushButton(this), "ButtonResetZoneConfiguration");
    button_box   = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
                         "ButtonBox");
    buttons->addWidget(button_reset);
    buttons->addWidget(button_box);
    grid->addLayout(buttons, 5, 0);
    connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // From here on changes to the named widgets reach the slots, which set mark bits. That is why
    // the loading code below blocks signals while it fills the name, size and type.
    QMetaObject::connectSlotsByName(this);
    Retranslate();

    if(controller == nullptr)
    {
        // Without a controller the form stays unfilled, and ShowDialog returns -1 even on OK.
        return;
    }
    // Edits go into this member first; the controller receives it in ShowDialog or on reset.
    working = controller->GetZone(zone_index);
    // Extends the title that Retranslate has just set, so it has to come after that call.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") +
                   QString::fromStdString(controller->GetZoneDisplayName(zone_index)));

    line_edit_name->blockSignals(true);
    line_edit_name->setText(QString::fromStdString(working.name));
    if((working.flags & name_editable) == 0)
    {
        line_edit_name->setEnabled(false);
    }
    else if(working.flags & marked_name)
    {
        // The display name is shown only where renaming is allowed and was done before; otherwise
        // the edit keeps the zone's own name.
        line_edit_name->setText(QString::fromStdString(working.display_name));
    }
    line_edit_name->blockSignals(false);

    slider_size->blockSignals(true);
    spin_size->blockSignals(true);
    // Qt's ranges are int, so larger counts are capped; a plain cast would turn 0xFFFFFFFF into
    // -1.
    const int led_min = int(std::min<uint32_t>(working.leds_min, 0x7FFFFFFF));
    const int led_max = int(std::min<uint32_t>(working.leds_max, 0x7FFFFFFF));
    // The range goes in before the value because setValue clamps to it: with the default slider
    // maximum of 99, a zone of 120 LEDs would load as 99.
    slider_size->setRange(led_min, led_max);
    spin_size->setRange(led_min, led_max);
    slider_size->setValue(int(std::min<uint32_t>(working.leds_count, 0x7FFFFFFF)));
    spin_size->setValue(int(std::min<uint32_t>(working.leds_count, 0x7FFFFFFF)));
    slider_size->blockSignals(false);
    spin_size->blockSignals(false);
    if((working.flags & (resizable_a | resizable_b)) == 0)
    {
        slider_size->setEnabled(false);
        spin_size->setEnabled(false);
    }

    combo_type->blockSignals(true);
    for(const char* name : type_names)
    {
        combo_type->addItem(QString::fromLatin1(name));
    }
    combo_type->setCurrentIndex(int(controller->GetZoneType(zone_index)));
    combo_type->blockSignals(false);
    if((working.flags & type_editable) == 0)
    {
        combo_type->setEnabled(false);
    }

    RefreshMapCaption();
    if((working.flags & map_editable) == 0)
    {
        button_map->setEnabled(false);
    }

    // Holds the latest group seen, so the members that follow hang below it. A member with no
    // group before it becomes a top-level row.
    SegmentTreeWidgetItem* group = nullptr;
    for(const segment& s : working.segments)
    {
        if(s.flags & segment_group)
        {
            group = AddGroupRow(s.name);
        }
        else
        {
            AddSegmentRow(s, (s.flags & segment_member) ? group : nullptr);
        }
    }
    if((working.flags & segments_editable) == 0)
    {
        for(QPushButton* button : segment_buttons)
        {
            button->setEnabled(false);
        }
    }
    // Retranslate wrote the plain labels, so marks from earlier edits are added once the flags are
    // loaded.
    ApplyMarks();

    schema = controller->GetZoneConfigurationSchema(int(zone_index));
    values = controller->GetZoneConfiguration(int(zone_index));
    if(schema.is_null() || schema.empty() || !schema.is_object())
    {
        group_specific->hide();
    }
    else
    {
        for(auto it = schema.begin(); it != schema.end(); ++it)
        {
            // Each key of the schema gets its own widget. It starts without a parent; adding it to
            // the layout gives it to the scroll widget.
            auto* widget = new LumivexDynamicSettingsWidget(it.key(), it.value(), values, nullptr);
            // The callback is a static function, so `this` travels along as its argument and
            // OnSettingChanged casts it back.
            widget->SetChangedCallback(OnSettingChanged, this);
            settings_layout->addWidget(widget);
        }
        // Takes up the spare height, so the settings stay together at the top.
        settings_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    }
}

LumivexZoneEditorDialog::~LumivexZoneEditorDialog() = default;

// Writes the labels without their "(*)", so once marks exist a caller has to run ApplyMarks
// afterwards.
void LumivexZoneEditorDialog::Retranslate()
{
    setWindowTitle(tr("Zone Editor"));
    group_zone->setTitle(tr("Zone Configuration"));
    group_segments->setTitle(tr("Segments Configuration"));
    group_specific->setTitle(tr("Device-Specific Zone Configuration"));
    label_name->setText(tr("Zone Name:"));
    label_size->setText(tr("Zone Size:"));
    label_type->setText(tr("Zone Type:"));
    label_map->setText(tr("Zone Matrix Map:"));
    button_add->setText(tr("Add Segment"));
    button_add_group->setText(tr("Add Segment Group"));
    button_remove->setText(tr("Remove Segment"));
    button_import->setText(tr("Import Configuration"));
    button_export->setText(tr("Export Configuration"));
    button_reset->setText(tr("Reset Zone Configuration"));
    tree->setHeaderLabels({tr("Name"), tr("Type"), tr("Matrix Map"), tr("Size"), QString()});
}

// Marked labels of the bits that are set, only where the field may change.
void LumivexZoneEditorDialog::ApplyMarks()
{
    const uint32_t f = working.flags;
    if((f & name_editable) && (f & marked_name))
    {
        label_name->setText(QStringLiteral("Zone Name (*):"));
    }
    if((f & (resizable_a | resizable_b)) && (f & marked_size))
    {
        label_size->setText(QStringLiteral("Zone Size (*):"));
    }
    if((f & type_editable) && (f & marked_type))
    {
        label_type->setText(QStringLiteral("Zone Type (*):"));
    }
    if((f & map_editable) && (f & marked_map))
    {
        label_map->setText(QStringLiteral("Zone Matrix Map (*):"));
    }
    if((f & segments_editable) && (f & marked_segments))
    {
        group_segments->setTitle(QStringLiteral("Segments Configuration (*)"));
    }
}

// Expects a single bit: the switch compares the whole value, so two bits combined would be stored
// in the flags but change no label.
void LumivexZoneEditorDialog::Mark(uint32_t bit)
{
    working.flags |= bit;
    switch(bit)
    {
    case marked_name: label_name->setText(QStringLiteral("Zone Name (*):")); break;
    case marked_size: label_size->setText(QStringLiteral("Zone Size (*):")); break;
    case marked_type: label_type->setText(QStringLiteral("Zone Type (*):")); break;
    case marked_map: label_map->setText(QStringLiteral("Zone Matrix Map (*):")); break;
    case marked_segments: group_segments->setTitle(QStringLiteral("Segments Configuration (*)")); break;
    default: break;
    }
}

void LumivexZoneEditorDialog::RefreshMapCaption()
{
    button_map->setText(MapCaption(working.matrix_map));
}

// A group row has a widget in the name column only. The loops that look up a size edit or slider
// get null for it and pass it over.
SegmentTreeWidgetItem* LumivexZoneEditorDialog::AddGroupRow(const std::string& name)
{
    auto* item  = new SegmentTreeWidgetItem();
    item->group = true;
    // The item must be in the tree before setItemWidget, which finds the cell through the item's
    // place in the model.
    tree->addTopLevelItem(item);
    auto* edit = new QLineEdit(QString::fromStdString(name), tree);
    tree->setItemWidget(item, 0, edit);
    return item;
}

// Adds a row below the given group, or at the top level when it is null. The signals are connected
// after the widgets have their values, so filling a row neither marks nor validates anything;
// callers do that themselves.
SegmentTreeWidgetItem* LumivexZoneEditorDialog::AddSegmentRow(const segment& s, SegmentTreeWidgetItem* parent_group)
{
    auto* item = new SegmentTreeWidgetItem();
    // The button shows only the dimensions, so the item itself carries the cells of the map.
    item->map  = s.matrix_map;
    if(parent_group != nullptr)
    {
        item->member = true;
        parent_group->addChild(item);
    }
    else
    {
        tree->addTopLevelItem(item);
    }
    item->setExpanded(true);

    auto* name = new QLineEdit(QString::fromStdString(s.name), tree);
    auto* type = new QComboBox(tree);
    for(const char* type_name : type_names)
    {
        type->addItem(QString::fromLatin1(type_name));
    }
    type->setCurrentIndex(int(s.type));
    auto* map_button = new QPushButton(MapCaption(s.matrix_map), tree);
    auto* size       = new QLineEdit(QString::number(s.leds_count), tree);
    auto* slider     = new QSlider(Qt::Horizontal, tree);
    const uint32_t zone_leds = controller != nullptr ? controller->GetZoneLEDsCount(zone_index) : 0;
    // The slider can show at most the controller's LED count for the zone. A segment of 80 in a
    // zone of 60 puts the slider at 60 while the size edit still reads 80, and the edit is what
    // SegmentsFromTree reads.
    slider->setRange(0, int(std::min<uint32_t>(zone_leds, 0x7FFFFFFF)));
    slider->setValue(int(std::min<uint32_t>(s.leds_count, 0x7FFFFFFF)));
    tree->setItemWidget(item, 0, name);
    tree->setItemWidget(item, 1, type);
    tree->setItemWidget(item, 2, map_button);
    tree->setItemWidget(item, 3, size);
    tree->setItemWidget(item, 4, slider);
    connect(name, &QLineEdit::textChanged, this, &LumivexZoneEditorDialog::on_segment_lineedit_textChanged);
    connect(size, &QLineEdit::textChanged, this, &LumivexZoneEditorDialog::on_segment_lineedit_textChanged);
    connect(slider, &QSlider::valueChanged, this, &LumivexZoneEditorDialog::on_segment_slider_valueChanged);
    // The item is the receiver, so the connection ends when the row is deleted.
    connect(map_button, &QPushButton::clicked, item, &SegmentTreeWidgetItem::on_button_matrix_map_clicked);
    tree->expandAll();
    return item;
}

// Lists each top-level row followed by its children: group A with members B and C, then D, gives
// A, B, C, D. This order fixes the order of the segments and their start positions. The casts rely
// on the tree holding nothing but SegmentTreeWidgetItem.
std::vector<SegmentTreeWidgetItem*> LumivexZoneEditorDialog::Rows() const
{
    std::vector<SegmentTreeWidgetItem*> rows;
    for(int i = 0; i < tree->topLevelItemCount(); i++)
    {
        auto* top = static_cast<SegmentTreeWidgetItem*>(tree->topLevelItem(i));
        rows.push_back(top);
        for(int c = 0; c < top->childCount(); c++)
        {
            rows.push_back(static_cast<SegmentTreeWidgetItem*>(top->child(c)));
        }
    }
    return rows;
}

// Produces exactly one segment per entry of Rows, in the same order; LeftOutWith relies on the
// matching indices.
std::vector<segment> LumivexZoneEditorDialog::SegmentsFromTree() const
{
    std::vector<segment> out;
    uint32_t             start = 0;
    for(SegmentTreeWidgetItem* row : Rows())
    {
        segment s;
        auto*   name = qobject_cast<QLineEdit*>(tree->itemWidget(row, 0));
        s.name       = name != nullptr ? name->text().toStdString() : std::string();
        if(row->group)
        {
            s.flags = segment_group;
        }
        else
        {
            auto* type   = qobject_cast<QComboBox*>(tree->itemWidget(row, 1));
            auto* size   = qobject_cast<QLineEdit*>(tree->itemWidget(row, 3));
            // A combo box without a selection reports -1, which is stored as type 0.
            s.type       = type != nullptr ? uint32_t(std::max(0, type->currentIndex())) : 0;
            // Starts are never typed but summed from the sizes before: rows of 10, 20 and 5 LEDs
            // start at 0, 10 and 30. Group rows take up no LEDs.
            s.start_idx  = start;
            s.leds_count = size != nullptr ? ReadCount(size->text()) : 0;
            s.matrix_map = row->map;
            s.flags      = row->member ? segment_member : 0;
            start += s.leds_count;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Tests a typed map by fitting the zone twice, first with an empty map in its place and then with
// the typed one. Lines come back only if the second run keeps fewer parts, say 2 instead of 3, so
// losses that happen without this map as well are not blamed on it. `edited` is the segment row,
// or null for the zone's own map.
std::string LumivexZoneEditorDialog::LeftOutWith(const SegmentTreeWidgetItem* edited, const matrix_map& map) const
{
    zone with       = working;
    // Uses the size and segments as they stand in the dialog, since `working` gets them only after
    // OK.
    with.leds_count = uint32_t(std::max(0, slider_size->value()));
    with.segments   = SegmentsFromTree();
    with.flags      = with.segments.empty() ? with.flags & ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS)
                                            : with.flags | ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
    matrix_map* slot = &with.matrix_map;
    if(edited == nullptr)
    {
        // The zone's own map counts once the dialog takes it.
        with.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP;
    }
    else
    {
        const std::vector<SegmentTreeWidgetItem*> rows = Rows();
        const auto row = std::find(rows.begin(), rows.end(), edited);
        if(row == rows.end())
        {
            // A row that is no longer in the tree raises no objection.
            return {};
        }
        // Points into the vector, so `with.segments` must not grow or shrink while `slot` is in
        // use.
        slot = &with.segments[std::size_t(row - rows.begin())].matrix_map;
    }
    *slot = matrix_map();
    // KeptParts works on a copy, so `with` is unchanged for the second run and only the slot has
    // to be replaced.
    const std::size_t kept_without = KeptParts(with);
    *slot = map;
    std::string lines;
    return KeptParts(with, &lines) < kept_without ? lines : std::string();
}

// Takes the rows as shown, so edits not yet confirmed with OK are exported too. Empty vendor and
// device names leave out their keys.
json LumivexZoneEditorDialog::ExportDocument(const std::string& vendor, const std::string& device) const
{
    json document;
    if(!device.empty())
    {
        document["device"] = device;
    }
    if(!vendor.empty())
    {
        document["vendor"] = vendor;
    }
    json segments = json::array();
    for(const segment& s : SegmentsFromTree())
    {
        json element = SegmentToJson(s);
        // The file always carries the cell list, empty for an empty map.
        if(!element["matrix_map"].contains("map"))
        {
            element["matrix_map"]["map"] = json::array();
        }
        segments.push_back(std::move(element));
    }
    document["segments"] = std::move(segments);
    return document;
}

// An entry of the wrong type ends the import; the rows added so far stay
// and the size and the mark still follow them.
bool LumivexZoneEditorDialog::ImportDocument(const json& document)
{
    // The order of the tests matters: operator[] on a const json object requires that the key
    // exists. A false result means that nothing in the dialog was touched.
    if(!document.is_object() || !document.contains("segments") || !document["segments"].is_array())
    {
        return false;
    }
    // Imported segments are appended to the existing ones, so their LEDs add to the current zone
    // size: at 30, importing 10 and 20 asks for 60. With 64 bits the sum cannot wrap within the
    // row limit.
    uint64_t               total = uint64_t(std::max(0, slider_size->value()));
    SegmentTreeWidgetItem* group = nullptr;
    for(const json& element : document["segments"])
    {
        // Rows already in the tree count towards the limit as well.
        if(Rows().size() >= max_import_rows)
        {
            break;
        }
        segment s;
        try
        {
            if(!element.is_object())
            {
                break;
            }
            s = SegmentFromJson(element);
        }
        catch(const json::exception&)
        {
            break;
        }
        // Without a "type" key the segment becomes "Linear".
        if(!element.contains("type"))
        {
            s.type = 1;
        }
        if(s.flags & segment_group)
        {
            // The group starts as null for each import, so members listed before the file's first
            // group become top-level rows instead of joining a group already in the tree.
            group = AddGroupRow(s.name);
        }
        else
        {
            AddSegmentRow(s, (s.flags & segment_member) ? group : nullptr);
        }
        total += s.leds_count;
    }
    const int size = int(std::min<uint64_t>(total, 0x7FFFFFFF));
    // Both widgets clamp to the zone's limits, so a total of 60 in a zone of at most 50 ends at
    // 50. A change of the slider updates the spin box through its slot, and the next line then has
    // nothing left to change.
    slider_size->setValue(size);
    spin_size->setValue(size);
    Mark(marked_segments);
    return true;
}

// Every segment needs a name and a size above 0, and the sizes must add up to the zone size: 10
// and 20 fit a zone of 30, 10 and 15 do not. Group names are not checked. An empty tree is valid,
// as a zone needs no segments.
bool LumivexZoneEditorDialog::SegmentsValid() const
{
    const std::vector<SegmentTreeWidgetItem*> rows = Rows();
    if(rows.empty())
    {
        return true;
    }
    uint64_t sum = 0;
    for(SegmentTreeWidgetItem* row : rows)
    {
        if(row->group)
        {
            continue;
        }
        auto* name = qobject_cast<QLineEdit*>(tree->itemWidget(row, 0));
        auto* size = qobject_cast<QLineEdit*>(tree->itemWidget(row, 3));
        const uint32_t count = size != nullptr ? ReadCount(size->text()) : 0;
        if(name == nullptr || name->text().isEmpty() || count == 0)
        {
            return false;
        }
        // Summed in 64 bits: in 32 bits, sizes of 4294967295 and 31 would wrap to 30 and pass for
        // a zone of 30.
        sum += count;
    }
    return sum == uint64_t(std::max(0, spin_size->value()));
}

// Keeps OK out of reach while the rows do not fit the zone. ShowDialog does not repeat the check.
void LumivexZoneEditorDialog::Validate()
{
    button_box->setEnabled(SegmentsValid());
}

// Common end of both size slots, run once the slider and spin box agree, because SegmentsValid
// compares against the spin box.
void LumivexZoneEditorDialog::SizeChanged(int value)
{
    for(SegmentTreeWidgetItem* row : Rows())
    {
        if(auto* slider = qobject_cast<QSlider*>(tree->itemWidget(row, 4)))
        {
            // Lowering the maximum below a slider's value moves the slider and emits valueChanged,
            // so shrinking the zone from 60 to 40 also cuts a segment of 50 to 40, and
            // on_segment_slider_valueChanged writes that into its size edit.
            slider->setMaximum(value);
        }
    }
    Mark(marked_size);
    Validate();
}

void LumivexZoneEditorDialog::on_SliderZoneSize_valueChanged(int value)
{
    // Blocked so that the spin box does not answer with its own slot, which would run SizeChanged
    // a second time.
    spin_size->blockSignals(true);
    spin_size->setValue(value);
    spin_size->blockSignals(false);
    SizeChanged(value);
}

void LumivexZoneEditorDialog::on_SpinBoxZoneSize_valueChanged(int value)
{
    slider_size->blockSignals(true);
    slider_size->setValue(value);
    slider_size->blockSignals(false);
    SizeChanged(value);
}

void LumivexZoneEditorDialog::on_AddSegmentButton_clicked()
{
    Mark(marked_segments);
    segment s;
    // Numbered by top-level rows only: with two of them the new name is "Segment 3", even if the
    // segment goes into a group.
    s.name = "Segment " + std::to_string(tree->topLevelItemCount() + 1);
    s.type = 1;
    SegmentTreeWidgetItem*  group    = nullptr;
    QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // The segment joins a group only if that group's row is the one selected; with a member
    // selected it goes to the end of the top level. Joining an earlier group shifts the start of
    // the segments listed after it.
    if(selected.size() == 1 && static_cast<SegmentTreeWidgetItem*>(selected.first())->group)
    {
        group = static_cast<SegmentTreeWidgetItem*>(selected.first());
    }
    AddSegmentRow(s, group);
    Validate();
}

void LumivexZoneEditorDialog::on_AddSegmentGroupButton_clicked()
{
    AddGroupRow("Segment Group " + std::to_string(tree->topLevelItemCount() + 1));
}

void LumivexZoneEditorDialog::on_RemoveSegmentButton_clicked()
{
    Mark(marked_segments);
    if(tree->topLevelItemCount() > 0)
    {
        // Takes the last top-level row whatever is selected. takeTopLevelItem hands over
        // ownership, and deleting a group deletes its members too.
        delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    }
    Validate();
}

// The signal does not say which row it came from, so all sliders are copied to their size edits.
// The edits are blocked, or each would call on_segment_lineedit_textChanged in turn.
void LumivexZoneEditorDialog::on_segment_slider_valueChanged(int)
{
    for(SegmentTreeWidgetItem* row : Rows())
    {
        auto* slider = qobject_cast<QSlider*>(tree->itemWidget(row, 4));
        auto* size   = qobject_cast<QLineEdit*>(tree->itemWidget(row, 3));
        if(slider != nullptr && size != nullptr)
        {
            size->blockSignals(true);
            size->setText(QString::number(slider->value()));
            size->blockSignals(false);
        }
    }
    Mark(marked_segments);
    Validate();
}

// Serves the name and the size edits alike. Sizes go from text to slider only, so the typed text
// stays as it is, even when it is empty (slider at 0) or above the slider's maximum.
void LumivexZoneEditorDialog::on_segment_lineedit_textChanged()
{
    for(SegmentTreeWidgetItem* row : Rows())
    {
        auto* slider = qobject_cast<QSlider*>(tree->itemWidget(row, 4));
        auto* size   = qobject_cast<QLineEdit*>(tree->itemWidget(row, 3));
        if(slider != nullptr && size != nullptr)
        {
            slider->blockSignals(true);
            slider->setValue(int(std::min<uint32_t>(ReadCount(size->text()), 0x7FFFFFFF)));
            slider->blockSignals(false);
        }
    }
    Mark(marked_segments);
    Validate();
}

// A cancelled choice, a file that does not open or text that does not parse ends here with the
// rows unchanged.
void LumivexZoneEditorDialog::on_ImportConfigurationButton_clicked()
{
    QFileDialog dialog(this, tr("Import Configuration"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("*.json"));
    if(dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    {
        return;
    }
    QFile file(dialog.selectedFiles().first());
    if(!file.open(QIODevice::ReadOnly))
    {
        return;
    }
    const json document = ParseJsonText(file.readAll().toStdString());
    if(!document.is_discarded())
    {
        ImportDocument(document);
    }
}

void LumivexZoneEditorDialog::on_ExportConfigurationButton_clicked()
{
    LumivexSegmentExportDialog dialog;
    if(!dialog.ShowDialog())
    {
        return;
    }
    std::string text;
    try
    {
        // The whole text is built before the file is touched. dump throws on a string that is not
        // valid UTF-8, and the target is then left alone.
        text = ExportDocument(dialog.GetVendorName(), dialog.GetDeviceName()).dump(4) + "\n";
    }
    catch(const json::exception& e)
    {
        LOG_ERROR("[ZoneEditor] %s not written: %s", dialog.GetFileName().c_str(), e.what());
        return;
    }
    std::string error;
    if(!WriteFileAtomically(dialog.GetFileName(), text, error))
    {
        LOG_ERROR("[ZoneEditor] %s not written: %s", dialog.GetFileName().c_str(), error.c_str());
    }
}

// The editor writes straight into `working.matrix_map`, so the caption is read again afterwards. A
// negative result leaves the mark unset.
void LumivexZoneEditorDialog::on_ButtonZoneMatrixMap_clicked()
{
    const QString name = controller != nullptr ? QString::fromStdString(controller->GetZoneDisplayName(zone_index))
                                               : QString();
    LumivexMatrixMapEditorDialog editor(name, &working.matrix_map, slider_size->value());
    editor.SetZoneCheck([this](const matrix_map& typed) { return LeftOutWith(nullptr, typed); });
    const int result = editor.ShowDialog();
    RefreshMapCaption();
    if(result >= 0)
    {
        Mark(marked_map);
    }
}

void LumivexZoneEditorDialog::on_LineEditZoneName_textChanged(const QString&)
{
    Mark(marked_name);
    Validate();
}

// The type plays no part in SegmentsValid, so marking is enough.
void LumivexZoneEditorDialog::on_ComboBoxZoneType_currentIndexChanged(int)
{
    Mark(marked_type);
}

void LumivexZoneEditorDialog::OnSettingChanged(void* arg, std::string, json value)
{
    auto* dialog = static_cast<LumivexZoneEditorDialog*>(arg);
    dialog->working.flags |= marked_settings;
    // Changes are merged, so several settings edited in one session reach the controller together
    // in ShowDialog.
    MergePendingConfiguration(dialog->pendingConfiguration, value);
}

// Returns the new LED count, or -1 if nothing was applied; 0 is therefore a valid result, and
// callers need to test for a negative value.
int LumivexZoneEditorDialog::ShowDialog()
{
    if(exec() != QDialog::Accepted || controller == nullptr)
    {
        return -1;
    }
    working.display_name = line_edit_name->text().toStdString();
    working.leds_count   = uint32_t(std::max(0, slider_size->value()));
    working.type         = uint32_t(std::max(0, combo_type->currentIndex()));
    // Unmarked segments keep the data they were loaded with, including their start positions,
    // which SegmentsFromTree would compute anew.
    if(working.flags & marked_segments)
    {
        working.segments = SegmentsFromTree();
    }
    controller->ConfigureZone(int(zone_index), working);
    controller->SetZoneConfiguration(int(zone_index), pendingConfiguration);
    // Comes after both controller calls, so that the save follows the new zone and the new
    // settings.
    SaveControllerConfiguration();
    return int(working.leds_count);
}

// Drops the marks, including those set since the dialog opened, and applies and saves this right
// away; Cancel cannot take it back.
void LumivexZoneEditorDialog::on_ButtonResetZoneConfiguration_clicked()
{
    working.flags &= ~marked_all;
    if(controller != nullptr)
    {
        controller->ConfigureZone(int(zone_index), working);
    }
    SaveControllerConfiguration();
    // Closing as rejected makes ShowDialog return -1, so it does not configure the zone again from
    // the widgets.
    done(QDialog::Rejected);
}

void LumivexZoneEditorDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
        // Has to follow Retranslate, which has just removed the "(*)" from the labels.
        ApplyMarks();
    }
    QDialog::changeEvent(event);
}
