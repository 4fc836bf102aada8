#include "PhilipsHueSettingsEntry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "StringUtils.h"

using nlohmann::json;

PhilipsHueSettingsEntry::PhilipsHueSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    setWindowTitle(QStringLiteral("Philips Hue Settings Entry"));
    QGridLayout* grid = BuildFrame("PhilipsHueSettingsEntry", "Philips Hue Bridge", QSize(297, 260), true);
    AddFields(grid, {{1, 0, "IPLabel", "IP:", "IPEdit", "ip", FieldKind::Text, 3},
                     {2, 0, "MACLabel", "MAC:", "MACEdit", "mac", FieldKind::Text, 3}});
    AddLabel(grid, 3, 0, "EntertainmentLabel", "Entertainment Mode:");
    entertainment_box = Add<QCheckBox>(grid, 3, 3, "EntertainmentCheckBox");
    AddLabel(grid, 4, 0, "AutoConnectLabel", "Auto Connect Group:");
    autoconnect_box = Add<QCheckBox>(grid, 4, 3, "AutoConnectCheckBox");
    AddLabel(grid, 5, 0, "UsernameLabel", "Username:");
    username_value = Add<QLabel>(grid, 5, 3, "UsernameValue");
    AddLabel(grid, 6, 0, "ClientKeyLabel", "Client Key:");
    client_key_value = Add<QLabel>(grid, 6, 3, "ClientKeyValue");
    Text(Add<QPushButton>(grid, 7, 0, "UnpairButton", 1, 4), "Unpair Bridge");
    QMetaObject::connectSlotsByName(this);
}

void PhilipsHueSettingsEntry::ShowPairing()
{
    // The pairing data is a secret: only its mask is shown.
    username_value->setText(QString::fromStdString(username.empty() ? std::string() : MaskSecret(username)));
    client_key_value->setText(QString::fromStdString(client_key.empty() ? std::string() : MaskSecret(client_key)));
}

void PhilipsHueSettingsEntry::LoadFromSettings(const json& value)
{
    LoadFields(value);
    QString text;
    bool    on = false;
    if(ManualJson::Bool(value, "entertainment", on))
    {
        entertainment_box->setChecked(on);
    }
    if(ManualJson::Bool(value, "autoconnect", on))
    {
        autoconnect_box->setChecked(on);
    }
    if(ManualJson::String(value, "username", text))
    {
        username = text.toStdString();
    }
    if(ManualJson::String(value, "clientkey", text))
    {
        client_key = text.toStdString();
    }
    ShowPairing();
}

json PhilipsHueSettingsEntry::SaveSettings()
{
    json out = {{"entertainment", entertainment_box->isChecked()}, {"autoconnect", autoconnect_box->isChecked()}};
    SaveFields(out);
    if(!username.empty())
    {
        out["username"] = username;
    }
    if(!client_key.empty())
    {
        out["clientkey"] = client_key;
    }
    return out;
}

void PhilipsHueSettingsEntry::on_UnpairButton_clicked()
{
    username.clear();
    client_key.clear();
    ShowPairing();
}
