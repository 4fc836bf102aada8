/*
 * Builds a form for one debug device and converts it to and from a JSON object. The constructor
 * creates the widgets through the base class helpers, which also record the label texts for later
 * translation. Loading changes just the widgets whose key is present with a usable type, so the
 * others keep their state, while saving writes all eight keys whatever was loaded.
 */
#include "DebugSettingsEntry.h"

#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using nlohmann::json;

namespace
{
// The array position is the combo box row, but the settings hold the string: "gpu" selects row 2
// and is saved as "gpu" again. Reordering the list therefore keeps saved settings readable;
// renaming an item does not.
constexpr const char* DEVICE_KINDS[] = {"motherboard", "dram", "gpu", "keyboard", "mouse", "argb"};
// Here the settings hold the row number, so "ISO QWERTY" is saved as 2. Inserting or reordering
// items would change the meaning of saved layouts; new ones belong at the end.
constexpr const char* LAYOUTS[]      = {"Default", "ANSI QWERTY", "ISO QWERTY", "ISO QWERTZ", "ISO AZERTY", "JIS"};
} // namespace

DebugSettingsEntry::DebugSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    setWindowTitle(QStringLiteral("Debug Settings Entry"));
    // Must come before the other helpers: it sets the translation context they look texts up in
    // and returns the grid they fill.
    QGridLayout* grid = BuildFrame("DebugSettingsEntry", "Debug Device", QSize(400, 293), false);
    AddLabel(grid, 0, 0, "NameLabel", "Name:");
    name_edit = AddEdit(grid, 0, 1, "NameEdit");
    Placeholder(name_edit, "Device Name");
    AddLabel(grid, 1, 0, "TypeLabel", "Type:");
    type_combo = Add<QComboBox>(grid, 1, 1, "TypeComboBox");
    AddLabel(grid, 2, 0, "LayoutLabel", "Layout:");
    layout_combo = Add<QComboBox>(grid, 2, 1, "LayoutComboBox");
    QGroupBox* zones = Add<QGroupBox>(grid, 3, 0, "groupBox_Zones", 1, 2);
    Text(zones, "Zones");
    QGridLayout* zone_grid = new QGridLayout(zones);
    zone_grid->setObjectName(QStringLiteral("gridLayout_3"));
    auto check = [&](int row, int column, const char* name, const char* text) {
        QCheckBox* box = new QCheckBox(zones);
        box->setObjectName(QString::fromLatin1(name));
        zone_grid->addWidget(box, row, column);
        Text(box, text);
        return box;
    };
    single_box    = check(0, 0, "SingleCheckBox", "Single");
    linear_box    = check(0, 1, "LinearCheckBox", "Linear");
    resizable_box = check(1, 0, "ResizableCheckBox", "Resizable");
    keyboard_box  = check(1, 1, "KeyboardCheckBox", "Keyboard");
    underglow_box = check(2, 0, "UnderglowCheckBox", "Underglow");
    for(const char* kind : DEVICE_KINDS)
    {
        type_combo->addItem(QString::fromLatin1(kind));
    }
    for(const char* layout : LAYOUTS)
    {
        layout_combo->addItem(QString::fromLatin1(layout));
    }
}

void DebugSettingsEntry::LoadFromSettings(const json& value)
{
    QString text;
    if(ManualJson::String(value, "name", text))
    {
        name_edit->setText(text);
    }
    if(ManualJson::String(value, "type", text))
    {
        // An unknown type matches no row and leaves the selection alone; in a new entry that is
        // row 0, "motherboard".
        for(int i = 0; i < int(std::size(DEVICE_KINDS)); i++)
        {
            if(text == QLatin1String(DEVICE_KINDS[i]))
            {
                type_combo->setCurrentIndex(i);
                break;
            }
        }
    }
    int layout = 0;
    if(ManualJson::Int(value, "layout", layout))
    {
        // Outside 0 to 5 the combo box has no current item and saves -1.
        layout_combo->setCurrentIndex(layout >= 0 && layout < layout_combo->count() ? layout : -1);
    }
    const std::pair<const char*, QCheckBox*> flags[] = {{"single", single_box},
                                                        {"linear", linear_box},
                                                        {"resizable", resizable_box},
                                                        {"keyboard", keyboard_box},
                                                        {"underglow", underglow_box}};
    for(const auto& [key, box] : flags)
    {
        bool on = false;
        // Accepts JSON booleans only, so a 1 or "true" leaves the box unchanged.
        if(ManualJson::Bool(value, key, on))
        {
            box->setChecked(on);
        }
    }
}

json DebugSettingsEntry::SaveSettings()
{
    int kind = type_combo->currentIndex();
    // With no current item the index is -1, which would read outside the array, so the first kind
    // is saved instead.
    return {{"name", name_edit->text().toStdString()},
            {"type", DEVICE_KINDS[kind >= 0 && kind < int(std::size(DEVICE_KINDS)) ? kind : 0]},
            {"layout", layout_combo->currentIndex()},
            {"single", single_box->isChecked()},
            {"linear", linear_box->isChecked()},
            {"resizable", resizable_box->isChecked()},
            {"keyboard", keyboard_box->isChecked()},
            {"underglow", underglow_box->isChecked()}};
}
