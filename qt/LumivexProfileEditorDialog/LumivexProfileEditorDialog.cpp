/*
 * Builds the editor for one named profile and saves the user's choices when OK is pressed. The
 * constructor reads the stored profile, pairs its devices with the live ones and fills two trees
 * whose rows carry a check box each. The colour wheel and the hex field mirror each other through
 * slots that Qt connects by object name. ShowDialog runs the dialog, reads the boxes and the wheel
 * back, and hands the result to the profile manager. Tree rows and row_controllers must stay in
 * the same order, because a row's index is how its device is found again.
 */
#include "LumivexProfileEditorDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

#include "ColorWheel.h"
#include "IconFont.h"
#include "PluginManager.h"
#include "ProfileManager.h"
#include "RGBController.h"
#include "ResourceManager.h"
#include "SettingsManager.h"

namespace
{
// Both constants must match the header label order in Retranslate. They are used to place the
// check boxes and later to find them again.
constexpr int device_include_column = 3;
constexpr int plugin_include_column = 2;

// The item must already belong to the tree, since setItemWidget attaches the box to a cell of that
// tree. The tree then owns the box, so nobody deletes it by hand. Later reads fetch it through
// itemWidget and a cast.
QCheckBox* IncludeBox(QTreeWidget* tree, QTreeWidgetItem* item, int column, bool checked)
{
    auto* box = new QCheckBox();
    box->setChecked(checked);
    tree->setItemWidget(item, column, box);
    return box;
}

// Lets one column take the spare width while the others fit their contents. It loops over the
// current columns, so the column count has to be set first. Stretching of the last section is
// turned off because it would otherwise compete with the chosen column.
void SizeHeader(QTreeWidget* tree, int stretch_column)
{
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    for(int i = 0; i < tree->columnCount(); i++)
    {
        header->setSectionResizeMode(i, i == stretch_column ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
}
}

// The order matters here: widgets are created and named, then labelled, then connected by name,
// and after that filled from the stored profile and the live devices. The widgets have the dialog
// or a group box as parent, so Qt deletes them with it.
LumivexProfileEditorDialog::LumivexProfileEditorDialog(std::string name, QWidget* parent)
    : QDialog(parent), profile_name(std::move(name))
{
    setObjectName(QStringLiteral("LumivexProfileEditorDialog"));
    resize(800, 800);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    GroupBoxBaseColor = new QGroupBox(this);
    GroupBoxBaseColor->setObjectName(QStringLiteral("GroupBoxBaseColor"));
    auto* base_grid = new QGridLayout(GroupBoxBaseColor);
    base_grid->setObjectName(QStringLiteral("gridLayout_2"));
    LabelBaseColorDescription = new QLabel(GroupBoxBaseColor);
    LabelBaseColorDescription->setObjectName(QStringLiteral("LabelBaseColorDescription"));
    LabelBaseColorDescription->setAlignment(Qt::AlignCenter);
    base_grid->addWidget(LabelBaseColorDescription, 0, 0, 1, 4);
    CheckBoxBaseColor = new QCheckBox(GroupBoxBaseColor);
    CheckBoxBaseColor->setObjectName(QStringLiteral("CheckBoxBaseColor"));
    LabelBaseColorHex = new QLabel(GroupBoxBaseColor);
    LabelBaseColorHex->setObjectName(QStringLiteral("LabelBaseColorHex"));
    LineEditBaseColorHex = new QLineEdit(GroupBoxBaseColor);
    LineEditBaseColorHex->setObjectName(QStringLiteral("LineEditBaseColorHex"));
    ColorWheelBaseColor = new ColorWheel(GroupBoxBaseColor);
    ColorWheelBaseColor->setObjectName(QStringLiteral("ColorWheelBaseColor"));
    ColorWheelBaseColor->setMinimumSize(160, 160);
    base_grid->addWidget(CheckBoxBaseColor, 1, 0);
    base_grid->addWidget(LabelBaseColorHex, 1, 1);
    base_grid->addWidget(LineEditBaseColorHex, 1, 2);
    base_grid->addWidget(ColorWheelBaseColor, 1, 3);
    grid->addWidget(GroupBoxBaseColor, 0, 0);

    GroupBoxControllerStates = new QGroupBox(this);
    GroupBoxControllerStates->setObjectName(QStringLiteral("GroupBoxControllerStates"));
    auto* states_grid = new QGridLayout(GroupBoxControllerStates);
    states_grid->setObjectName(QStringLiteral("gridLayout_3"));
    LabelControllerStatesDescription = new QLabel(GroupBoxControllerStates);
    LabelControllerStatesDescription->setObjectName(QStringLiteral("LabelControllerStatesDescription"));
    LabelControllerStatesDescription->setAlignment(Qt::AlignCenter);
    states_grid->addWidget(LabelControllerStatesDescription, 0, 0, 1, 2);
    ButtonSelectAllControllerStates = new QPushButton(GroupBoxControllerStates);
    ButtonSelectAllControllerStates->setObjectName(QStringLiteral("ButtonSelectAllControllerStates"));
    ButtonSelectNoneControllerStates = new QPushButton(GroupBoxControllerStates);
    ButtonSelectNoneControllerStates->setObjectName(QStringLiteral("ButtonSelectNoneControllerStates"));
    states_grid->addWidget(ButtonSelectAllControllerStates, 1, 0);
    states_grid->addWidget(ButtonSelectNoneControllerStates, 1, 1);
    TreeWidgetControllerStates = new QTreeWidget(GroupBoxControllerStates);
    TreeWidgetControllerStates->setObjectName(QStringLiteral("TreeWidgetControllerStates"));
    states_grid->addWidget(TreeWidgetControllerStates, 2, 0, 1, 2);
    grid->addWidget(GroupBoxControllerStates, 1, 0);

    GroupBoxPlugins = new QGroupBox(this);
    GroupBoxPlugins->setObjectName(QStringLiteral("GroupBoxPlugins"));
    auto* plugins_grid = new QGridLayout(GroupBoxPlugins);
    plugins_grid->setObjectName(QStringLiteral("gridLayout_4"));
    LabelPluginsDescription = new QLabel(GroupBoxPlugins);
    LabelPluginsDescription->setAlignment(Qt::AlignCenter);
    plugins_grid->addWidget(LabelPluginsDescription, 0, 0, 1, 2);
    ButtonSelectAllPlugins = new QPushButton(GroupBoxPlugins);
    ButtonSelectAllPlugins->setObjectName(QStringLiteral("ButtonSelectAllPlugins"));
    ButtonSelectNonePlugins = new QPushButton(GroupBoxPlugins);
    ButtonSelectNonePlugins->setObjectName(QStringLiteral("ButtonSelectNonePlugins"));
    plugins_grid->addWidget(ButtonSelectAllPlugins, 1, 0);
    plugins_grid->addWidget(ButtonSelectNonePlugins, 1, 1);
    TreeWidgetPlugins = new QTreeWidget(GroupBoxPlugins);
    TreeWidgetPlugins->setObjectName(QStringLiteral("TreeWidgetPlugins"));
    plugins_grid->addWidget(TreeWidgetPlugins, 2, 0, 1, 2);
    grid->addWidget(GroupBoxPlugins, 2, 0);

    ButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    ButtonBox->setObjectName(QStringLiteral("ButtonBox"));
    grid->addWidget(ButtonBox, 3, 0);
    connect(ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    TreeWidgetControllerStates->setColumnCount(4);
    TreeWidgetControllerStates->setRootIsDecorated(false);
    TreeWidgetControllerStates->setSelectionMode(QAbstractItemView::NoSelection);
    TreeWidgetPlugins->setColumnCount(3);
    TreeWidgetPlugins->setRootIsDecorated(false);
    TreeWidgetPlugins->setSelectionMode(QAbstractItemView::NoSelection);
    // Sets the plain window title, so it has to run before the profile name is appended below.
    Retranslate();
    SizeHeader(TreeWidgetControllerStates, 1);
    SizeHeader(TreeWidgetPlugins, 1);
    // Connects slots named on_<object name>_<signal> to child widgets, so the children must exist
    // and carry their object names by now. Changing an object name without its slot would leave
    // that control without effect.
    QMetaObject::connectSlotsByName(this);

    ResourceManager* resources = ResourceManager::Get();
    ProfileManager*  profiles  = resources != nullptr ? resources->GetProfileManager() : nullptr;
    // Without a resource or profile manager this is a null JSON value. The is_object tests below
    // then fail, and the dialog opens with no stored devices, plugins or base colour.
    nlohmann::json   profile   = profiles != nullptr ? profiles->ReadProfileJson(profile_name) : nlohmann::json();

    setWindowTitle(windowTitle() + QStringLiteral(" - ") + QString::fromStdString(profile_name));

    if(resources != nullptr)
    {
        // A missing section, a value of another type or an unknown text leaves the default from
        // the header, which is RGB. This must be settled before HexText is first called below.
        const nlohmann::json ui = resources->GetSettingsManager()->GetSettings("UserInterface");
        if(ui.is_object() && ui.contains("hex_format") && ui["hex_format"].is_string())
        {
            const std::string format = ui["hex_format"].get<std::string>();
            if(format == "RGB")
            {
                HexFormatRGB = true;
            }
            else if(format == "BGR")
            {
                HexFormatRGB = false;
            }
        }
    }

    // A "base_color" of another type than a number counts as none.
    rgb_color base = 0;
    // The mask keeps the low 24 bits, so a stored 0x1FF8040 becomes 0xFF8040. The box is ticked
    // only when a number was found; otherwise the colour starts as black with the box clear.
    if(profile.is_object() && profile.contains("base_color") && profile["base_color"].is_number_integer())
    {
        base = rgb_color(profile["base_color"].get<int64_t>() & 0xFFFFFF);
        CheckBoxBaseColor->setChecked(true);
    }
    const QColor base_color(int(RGBGetRValue(base)), int(RGBGetGValue(base)), int(RGBGetBValue(base)));
    {
        // The slots are already connected, so the wheel and the hex field are each filled with
        // their signals blocked. Otherwise setting one could rewrite the other during set-up.
        const QSignalBlocker blocker(ColorWheelBaseColor);
        ColorWheelBaseColor->setColor(base_color);
    }
    {
        const QSignalBlocker blocker(LineEditBaseColorHex);
        LineEditBaseColorHex->setText(HexText(base_color));
    }

    if(profiles != nullptr && profile.is_object())
    {
        // The dialog takes ownership of the devices built from the profile. They live until the
        // dialog is destroyed, which covers the save in ShowDialog.
        for(RGBController* device : profiles->ControllersFromJson(profile))
        {
            profile_controllers.emplace_back(device);
        }
    }
    // Decides the initial tick of every device row, including the ones to be added. A profile that
    // holds no devices, such as a new one, starts with all device rows clear.
    const bool had_devices = !profile_controllers.empty();
    // Non-owning list of stored devices that no live device has claimed yet. With A and B stored
    // and A and C live, A becomes "Update", C becomes "Add" and B is left over as "Keep".
    std::vector<RGBController*> remaining;
    for(const auto& device : profile_controllers)
    {
        remaining.push_back(device.get());
    }
    const std::vector<RGBController*> live =
        resources != nullptr ? resources->GetRGBControllers() : std::vector<RGBController*>();
    for(RGBController* device : live)
    {
        bool matched = false;
        for(auto it = remaining.begin(); it != remaining.end(); ++it)
        {
            // The first stored match is used up, so pairing is one to one. If two live devices
            // match the same single stored entry, the first is "Update" and the second is "Add".
            if(device->MatchesDescription(*it))
            {
                // Erasing invalidates the iterator, so the loop must be left right after it.
                remaining.erase(it);
                matched = true;
                break;
            }
        }
        (matched ? updated_controllers : added_controllers).push_back(device);
    }
    // These pointers refer to objects held by profile_controllers, not to live devices.
    kept_controllers = remaining;

    for(RGBController* device : updated_controllers)
    {
        AddDeviceRow(device, "Update", had_devices);
    }
    for(RGBController* device : added_controllers)
    {
        AddDeviceRow(device, "Add", had_devices);
    }
    for(RGBController* device : kept_controllers)
    {
        AddDeviceRow(device, "Keep", had_devices);
    }

    PluginManager* plugins = resources != nullptr ? resources->GetPluginManager() : nullptr;
    if(plugins != nullptr)
    {
        const std::vector<PluginEntry> entries = plugins->GetPluginEntries();
        const std::size_t              count   = plugins->GetPluginCount();
        // Names come by index from the manager while icons come from the entries list, so the
        // index is checked against that list's size before an icon is read.
        for(std::size_t i = 0; i < count; i++)
        {
            const std::string name = plugins->GetPluginName(unsigned(i));
            auto*             item = new QTreeWidgetItem(TreeWidgetPlugins);
            if(i < entries.size() && !entries[i].info.Icon.isNull())
            {
                item->setIcon(0, QIcon(QPixmap::fromImage(entries[i].info.Icon)));
            }
            item->setText(1, QString::fromStdString(name));
            // The presence of the plugin's name as a key is enough to tick the box; its stored
            // value is not looked at.
            const bool stored = profile.is_object() && profile.contains("plugins") && profile["plugins"].is_object() &&
                                profile["plugins"].contains(name);
            IncludeBox(TreeWidgetPlugins, item, plugin_include_column, stored);
        }
    }
}

// Defined here, where RGBController is a complete type, because destroying the unique_ptr members
// needs its full definition and the header only declares it.
LumivexProfileEditorDialog::~LumivexProfileEditorDialog() = default;

// Appends one tree row and one row_controllers entry together. ShowDialog relies on row i of the
// tree belonging to entry i, so rows must not be added, removed or sorted in one place alone.
void LumivexProfileEditorDialog::AddDeviceRow(RGBController* device, const char* action, bool checked)
{
    auto* item = new QTreeWidgetItem(TreeWidgetControllerStates);
    // The icon font is applied to column 0 only, since the device type is drawn there as a glyph;
    // the name and action keep the normal font.
    QFont font = IconFont::GetIconFont();
    font.setPointSize(18);
    item->setFont(0, font);
    item->setText(0, IconFont::GlyphText(IconFont::GetDeviceTypeGlyph(unsigned(device->GetDeviceType()))));
    item->setText(1, QString::fromStdString(device->GetDisplayName()));
    item->setText(2, QString::fromLatin1(action));
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    IncludeBox(TreeWidgetControllerStates, item, device_include_column, checked);
    row_controllers.push_back(device);
}

// Holds the translatable texts of the widgets, so that it can run again on a language change. It
// resets the window title without the profile name, which both callers append afterwards.
void LumivexProfileEditorDialog::Retranslate()
{
    setWindowTitle(tr("Profile Editor"));
    GroupBoxBaseColor->setTitle(tr("Base Color"));
    LabelBaseColorDescription->setText(
        tr("An optional static base color which will apply to all devices not otherwise covered by this profile."));
    CheckBoxBaseColor->setText(tr("Enable Base Color"));
    LabelBaseColorHex->setText(tr("Hex:"));
    GroupBoxControllerStates->setTitle(tr("Device States"));
    LabelControllerStatesDescription->setText(
        tr("Select which devices should save their states (selected modes, mode settings, and colors) to this profile."));
    ButtonSelectAllControllerStates->setText(tr("Select All"));
    ButtonSelectNoneControllerStates->setText(tr("Select None"));
    GroupBoxPlugins->setTitle(tr("Plugins"));
    LabelPluginsDescription->setText(tr("Select which plugins should save their states (if supported) to this profile."));
    ButtonSelectAllPlugins->setText(tr("Select All"));
    ButtonSelectNonePlugins->setText(tr("Select None"));
    TreeWidgetControllerStates->setHeaderLabels({QString(), tr("Controller Name"), tr("Action"), tr("Include In Profile")});
    TreeWidgetPlugins->setHeaderLabels({QString(), tr("Plugin Name"), tr("Include In Profile")});
}

void LumivexProfileEditorDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
        // Retranslate has just replaced the whole title, so the name is added once and does not
        // pile up over repeated changes.
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + QString::fromStdString(profile_name));
    }
    QDialog::changeEvent(event);
}

// Packs the channels in the configured order and pads to six upper-case digits. Red 255, green
// 128, blue 0 gives "FF8000" in RGB order and "0080FF" in BGR order; without the padding the
// second would lose its leading zeros.
QString LumivexProfileEditorDialog::HexText(QColor color) const
{
    const unsigned value = HexFormatRGB ? (unsigned(color.red()) << 16) | (unsigned(color.green()) << 8) | unsigned(color.blue())
                                        : (unsigned(color.blue()) << 16) | (unsigned(color.green()) << 8) | unsigned(color.red());
    return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

void LumivexProfileEditorDialog::on_ColorWheelBaseColor_colorChanged(QColor color)
{
    // setText would emit textChanged and run the slot below, which would set the wheel again while
    // it is still reporting its own change.
    const QSignalBlocker blocker(LineEditBaseColorHex);
    LineEditBaseColorHex->setText(HexText(color));
}

// Parses the field in the same channel order that HexText writes. "#FF8000" gives high 255, mid
// 128 and low 0, which is red 255 in RGB order and blue 255 in BGR order. Empty or non-hex text
// counts as 0 and shows black. A short text fills the low digits first, so "FF" sets just the low
// channel, and digits above the sixth are masked away.
void LumivexProfileEditorDialog::on_LineEditBaseColorHex_textChanged(QString text)
{
    text.remove(QLatin1Char('#'));
    bool           ok    = false;
    const unsigned value = text.toUInt(&ok, 16);
    const unsigned v     = ok ? value : 0;
    const int      high  = int((v >> 16) & 0xFF);
    const int      mid   = int((v >> 8) & 0xFF);
    const int      low   = int(v & 0xFF);
    ColorWheelBaseColor->setColor(HexFormatRGB ? QColor(high, mid, low) : QColor(low, mid, high));
}

// Visits top-level rows, which is where both trees keep their entries. A cell without a check box
// is skipped.
void LumivexProfileEditorDialog::CheckAll(QTreeWidget* tree, int column, bool checked)
{
    for(int i = 0; i < tree->topLevelItemCount(); i++)
    {
        if(auto* box = qobject_cast<QCheckBox*>(tree->itemWidget(tree->topLevelItem(i), column)))
        {
            box->setChecked(checked);
        }
    }
}

void LumivexProfileEditorDialog::on_ButtonSelectAllControllerStates_clicked()
{
    CheckAll(TreeWidgetControllerStates, device_include_column, true);
}

void LumivexProfileEditorDialog::on_ButtonSelectNoneControllerStates_clicked()
{
    CheckAll(TreeWidgetControllerStates, device_include_column, false);
}

void LumivexProfileEditorDialog::on_ButtonSelectAllPlugins_clicked()
{
    CheckAll(TreeWidgetPlugins, plugin_include_column, true);
}

void LumivexProfileEditorDialog::on_ButtonSelectNonePlugins_clicked()
{
    CheckAll(TreeWidgetPlugins, plugin_include_column, false);
}

// Blocks until the dialog closes. False means it was cancelled and nothing was saved; true means
// OK was pressed.
bool LumivexProfileEditorDialog::ShowDialog()
{
    if(exec() != QDialog::Accepted)
    {
        return false;
    }
    const bool                  include_base = CheckBoxBaseColor->isChecked();
    ResourceManager*            resources    = ResourceManager::Get();
    // A pass that ran while the dialog was open may have freed live devices.
    const std::vector<RGBController*> live =
        resources != nullptr ? resources->GetRGBControllers() : std::vector<RGBController*>();
    // Compares addresses without touching the device, because a pointer kept since the constructor
    // may no longer refer to an existing object. Stored devices are not in the live list, so they
    // pass through the second test, on the devices this dialog owns.
    const auto still_there = [&](RGBController* device) {
        return std::find(live.begin(), live.end(), device) != live.end() ||
               std::any_of(profile_controllers.begin(), profile_controllers.end(),
                           [&](const std::unique_ptr<RGBController>& kept) { return kept.get() == device; });
    };
    std::vector<RGBController*> devices;
    for(int i = 0; i < TreeWidgetControllerStates->topLevelItemCount() && std::size_t(i) < row_controllers.size(); i++)
    {
        auto* box = qobject_cast<QCheckBox*>(
            TreeWidgetControllerStates->itemWidget(TreeWidgetControllerStates->topLevelItem(i), device_include_column));
        // The still_there test has to come before the pointer is handed on. A ticked row whose
        // live device has gone is left out of the save.
        if(box != nullptr && box->isChecked() && still_there(row_controllers[std::size_t(i)]))
        {
            devices.push_back(row_controllers[std::size_t(i)]);
        }
    }
    std::vector<std::string> plugin_names;
    for(int i = 0; i < TreeWidgetPlugins->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* item = TreeWidgetPlugins->topLevelItem(i);
        auto*            box  = qobject_cast<QCheckBox*>(TreeWidgetPlugins->itemWidget(item, plugin_include_column));
        if(box != nullptr && box->isChecked())
        {
            // The name is read back from column 1, where the constructor put it unchanged, so it
            // equals the key looked up under "plugins".
            plugin_names.push_back(item->text(1).toStdString());
        }
    }
    // The wheel is the source of the colour, not the hex field; typed text has already reached it
    // through the textChanged slot. The colour is passed even when the box is clear, and
    // include_base tells whether it counts.
    const QColor    color = ColorWheelBaseColor->color();
    const rgb_color base  = ToRGBColor(color.red(), color.green(), color.blue());

    if(resources != nullptr && resources->GetProfileManager() != nullptr)
    {
        resources->GetProfileManager()->SaveProfileFromControllers(profile_name, devices, base, include_base, plugin_names);
    }
    return true;
}
