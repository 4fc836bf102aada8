#pragma once

#include "ManualDeviceEntry.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class PhilipsHueSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit PhilipsHueSettingsEntry(QWidget* parent = nullptr);
    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;

private slots:
    void on_UnpairButton_clicked();

private:
    void ShowPairing();

    QCheckBox*  entertainment_box;
    QCheckBox*  autoconnect_box;
    QLabel*     username_value;
    QLabel*     client_key_value;
    std::string username;
    std::string client_key;
};
