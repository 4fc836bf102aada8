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
    QLineEdit* name_edit;
    QComboBox* port_combo;
    QLineEdit* red_edit;
    QLineEdit* green_edit;
    QLineEdit* blue_edit;
    QLineEdit* brightness_edit;
    QLineEdit* keepalive_edit;
};

class E131SettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit E131SettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private:
    QLineEdit* name_edit;
    QLineEdit* ip_edit;
    QLineEdit* start_universe_edit;
    QLineEdit* start_channel_edit;
    QLineEdit* num_leds_edit;
    QLineEdit* universe_size_edit;
    QLineEdit* keepalive_edit;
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
    QLineEdit* name_edit;
    QComboBox* port_combo;
    QLabel*    baud_label;
    QLineEdit* baud_edit;
    QLineEdit* num_leds_edit;
    QComboBox* protocol_combo;
};

// The two QMK protocols share one form and one stored element.
class QMKSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    QMKSettingsEntry(const char* context, const char* title, const char* window_title, QWidget* parent);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private:
    QLineEdit* name_edit;
    QLineEdit* vid_edit;
    QLineEdit* pid_edit;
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
