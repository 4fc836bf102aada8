/*
 * Declares the debug device form, whose widget pointers are set once in the constructor and then
 * shared by loading, which writes the widgets, and saving, which reads them.
 */
#pragma once

#include "ManualDeviceEntry.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class DebugSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit DebugSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private:
    QLineEdit* name_edit;
    QComboBox* type_combo;
    QComboBox* layout_combo;
    QCheckBox* single_box;
    QCheckBox* linear_box;
    QCheckBox* resizable_box;
    QCheckBox* keyboard_box;
    QCheckBox* underglow_box;
};
