/*
 * Declares a modal editor that is built around one controller pointer and run through ShowDialog,
 * whose result tells whether the edits were handed over.
 */
#pragma once

#include <QDialog>

#include <nlohmann/json.hpp>

class QDialogButtonBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RGBController;

// Renames a device and edits its device-specific configuration; OK writes
// both and saves the controller configuration file.
class LumivexDeviceEditorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LumivexDeviceEditorDialog(RGBController* controller, QWidget* parent = nullptr);
    ~LumivexDeviceEditorDialog() override;

    int ShowDialog();

private slots:
    void changeEvent(QEvent* event) override;
    void on_ButtonResetDeviceConfiguration_clicked();
    void on_LineEditDeviceName_textChanged(const QString& text);

private:
    static void OnSettingChanged(void* arg, std::string key, nlohmann::json value);
    void        Retranslate();

    // May be null; the dialog does not delete it.
    RGBController*    controller;
    // Working copy taken at construction; edits set the configured bits here before the controller
    // hears of them.
    uint32_t          flags;
    // Null until the first setting edit, then an object holding the edited keys.
    nlohmann::json    pendingConfiguration;
    nlohmann::json    schema;
    nlohmann::json    values;
    QGroupBox*        group_device;
    QGroupBox*        group_specific;
    QLabel*           label_name;
    QLineEdit*        line_edit_name;
    QPushButton*      button_reset;
    QDialogButtonBox* button_box;
    QVBoxLayout*      settings_layout;
};
