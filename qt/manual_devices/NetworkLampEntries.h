#pragma once

#include "ManualDeviceEntry.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// Lamps stored by their address alone.
class IPOnlySettingsEntry : public FieldSettingsEntry
{
    Q_OBJECT

public:
    IPOnlySettingsEntry(const char* context, const char* title, QWidget* parent);
};

class ElgatoKeyLightSettingsEntry : public IPOnlySettingsEntry
{
    Q_OBJECT
public:
    explicit ElgatoKeyLightSettingsEntry(QWidget* parent = nullptr);
};

class ElgatoLightStripSettingsEntry : public IPOnlySettingsEntry
{
    Q_OBJECT
public:
    explicit ElgatoLightStripSettingsEntry(QWidget* parent = nullptr);
};

class GoveeSettingsEntry : public IPOnlySettingsEntry
{
    Q_OBJECT
public:
    explicit GoveeSettingsEntry(QWidget* parent = nullptr);
};

class KasaSmartSettingsEntry : public FieldSettingsEntry
{
    Q_OBJECT

public:
    explicit KasaSmartSettingsEntry(QWidget* parent = nullptr);
};

class LIFXSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit LIFXSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private slots:
    void on_MultizoneCheckBox_stateChanged(int state);

private:
    QCheckBox* multizone_box;
    QCheckBox* extended_box;
};

class PhilipsWizSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit PhilipsWizSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private:
    QComboBox* strategy_combo;
    QCheckBox* cool_box;
    QCheckBox* warm_box;
};

class YeelightSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit YeelightSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private slots:
    void on_HostIPChooserButton_clicked();

private:
    QLineEdit* ip_edit;
    QCheckBox* music_mode_box;
};

// The IPv4 addresses of this computer's interfaces that are up, loopback left out.
QStringList HostIPv4Addresses();
