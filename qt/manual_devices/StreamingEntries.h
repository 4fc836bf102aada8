#pragma once

#include "ManualDeviceEntry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class DDPSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit DDPSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;
    bool           IsDataValid() override;

protected:
    void Retranslated() override;

private:
    QLineEdit* ip_edit;
    QLineEdit* name_edit;
    QSpinBox*  port_spin;
    QSpinBox*  num_leds_spin;
    QSpinBox*  keepalive_spin;
};

class DMXSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit DMXSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private:
    QComboBox* port_combo;
};

class E131SettingsEntry : public FieldSettingsEntry
{
    Q_OBJECT

public:
    explicit E131SettingsEntry(QWidget* parent = nullptr);
};

class SerialSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit SerialSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private slots:
    void on_ProtocolComboBox_currentIndexChanged(int index);

protected:
    void Retranslated() override;

private:
    QComboBox* port_combo;
    QLabel*    baud_label;
    QComboBox* protocol_combo;
};

// The two QMK protocols share one form and one stored element.
class QMKSettingsEntry : public FieldSettingsEntry
{
    Q_OBJECT

public:
    QMKSettingsEntry(const char* context, const char* title, const char* window_title, QWidget* parent);
};

class QMKLMVXSettingsEntry : public QMKSettingsEntry
{
    Q_OBJECT

public:
    explicit QMKLMVXSettingsEntry(QWidget* parent = nullptr);
};

class QMKVialRGBSettingsEntry : public QMKSettingsEntry
{
    Q_OBJECT

public:
    explicit QMKVialRGBSettingsEntry(QWidget* parent = nullptr);
};
