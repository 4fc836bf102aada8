#include "NetworkLampEntries.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using nlohmann::json;

namespace
{
void LoadText(const json& value, const char* key, QLineEdit* edit)
{
    QString text;
    if(ManualJson::String(value, key, text))
    {
        edit->setText(text);
    }
}

void LoadCheck(const json& value, const char* key, QCheckBox* box)
{
    bool on = false;
    if(ManualJson::Bool(value, key, on))
    {
        box->setChecked(on);
    }
}

// The stored strategy names; the combo box shows them translated.
constexpr const char* WHITE_STRATEGIES[] = {"Average", "Minimum"};
} // namespace

IPOnlySettingsEntry::IPOnlySettingsEntry(const char* context, const char* title, QWidget* parent)
    : FieldSettingsEntry(parent)
{
    const bool   elgato = QByteArray(context).startsWith("Elgato");
    QGridLayout* grid   = BuildFrame(context, title, elgato ? QSize(225, 108) : QSize(328, 81), !elgato);
    if(elgato)
    {
        Text(Add<QLabel>(grid, 1, 0, "label", 2, 2), "IP:");
        AddFields(grid, {{3, 0, nullptr, nullptr, "IPEdit", "ip", FieldKind::Text}});
    }
    else
    {
        AddFields(grid, {{0, 0, "IPLabel", "IP:", "IPEdit", "ip", FieldKind::Text}});
    }
}

ElgatoKeyLightSettingsEntry::ElgatoKeyLightSettingsEntry(QWidget* parent)
    : IPOnlySettingsEntry("ElgatoKeyLightSettingsEntry", "Elgato Key Light", parent)
{
}

ElgatoLightStripSettingsEntry::ElgatoLightStripSettingsEntry(QWidget* parent)
    : IPOnlySettingsEntry("ElgatoLightStripSettingsEntry", "Elgato Light Strip", parent)
{
}

GoveeSettingsEntry::GoveeSettingsEntry(QWidget* parent) : IPOnlySettingsEntry("GoveeSettingsEntry", "Govee Device", parent)
{
}

KasaSmartSettingsEntry::KasaSmartSettingsEntry(QWidget* parent) : FieldSettingsEntry(parent)
{
    AddAddressAndName(BuildFrame("KasaSmartSettingsEntry", "Kasa Smart Device", QSize(216, 89), true));
}

void BaseManualDeviceEntry::AddAddressAndName(QGridLayout* grid)
{
    AddFields(grid, {{1, 0, "IPLabel", "IP:", "IPEdit", "ip", FieldKind::Text, 3},
                     {1, 4, "NameLabel", "Name", "NameEdit", "name", FieldKind::Text}});
}

LIFXSettingsEntry::LIFXSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    QGridLayout* grid = BuildFrame("LIFXSettingsEntry", "LIFX Device", QSize(605, 89), true);
    AddAddressAndName(grid);
    multizone_box = Add<QCheckBox>(grid, 1, 6, "MultizoneCheckBox");
    Text(multizone_box, "Multizone");
    extended_box = Add<QCheckBox>(grid, 1, 7, "ExtendedMultizoneCheckBox");
    Text(extended_box, "Extended Multizone");
    extended_box->setEnabled(false);
    QMetaObject::connectSlotsByName(this);
}

void LIFXSettingsEntry::on_MultizoneCheckBox_stateChanged(int state)
{
    extended_box->setEnabled(state == Qt::Checked);
    if(state != Qt::Checked)
    {
        extended_box->setChecked(false);
    }
}

void LIFXSettingsEntry::LoadFromSettings(const json& value)
{
    LoadFields(value);
    LoadCheck(value, "multizone", multizone_box);
    LoadCheck(value, "extended_multizone", extended_box);
}

json LIFXSettingsEntry::SaveSettings()
{
    json out = {{"multizone", multizone_box->isChecked()}, {"extended_multizone", extended_box->isChecked()}};
    SaveFields(out);
    return out;
}

PhilipsWizSettingsEntry::PhilipsWizSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    QGridLayout* grid = BuildFrame("PhilipsWizSettingsEntry", "Philips Wiz Device", QSize(327, 149), true);
    AddFields(grid, {{0, 0, "IPLabel", "IP:", "IPEdit", "ip", FieldKind::Text}});
    AddLabel(grid, 1, 0, "WhiteStrategyLabel", "White Strategy:");
    strategy_combo = Add<QComboBox>(grid, 1, 1, "WhiteStrategyComboBox");
    cool_box       = Add<QCheckBox>(grid, 2, 0, "UseCoolWhiteCheckBox");
    Text(cool_box, "Use Cool White");
    warm_box = Add<QCheckBox>(grid, 2, 1, "UseWarmWhiteCheckBox");
    Text(warm_box, "Use Warm White");
    for(const char* strategy : WHITE_STRATEGIES)
    {
        // The untranslated name is what the settings file keeps.
        strategy_combo->addItem(QCoreApplication::translate("PhilipsWizSettingsEntry", strategy), QString::fromLatin1(strategy));
    }
}

void PhilipsWizSettingsEntry::LoadFromSettings(const json& value)
{
    LoadFields(value);
    LoadCheck(value, "use_cool_white", cool_box);
    LoadCheck(value, "use_warm_white", warm_box);
    QString strategy;
    if(ManualJson::String(value, "selected_white_strategy", strategy))
    {
        // Older files hold the translated text.
        int index = strategy_combo->findData(strategy);
        if(index < 0)
        {
            index = strategy_combo->findText(strategy);
        }
        if(index >= 0)
        {
            strategy_combo->setCurrentIndex(index);
        }
    }
}

json PhilipsWizSettingsEntry::SaveSettings()
{
    json out = {{"use_cool_white", cool_box->isChecked()},
                {"use_warm_white", warm_box->isChecked()},
                {"selected_white_strategy", strategy_combo->currentData().toString().toStdString()}};
    SaveFields(out);
    return out;
}

YeelightSettingsEntry::YeelightSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    QGridLayout* grid = BuildFrame("YeelightSettingsEntry", "Yeelight Device", QSize(972, 385), true);
    AddLabel(grid, 1, 0, "IPLabel", "IP:");
    ip_edit = Add<QLineEdit>(grid, 1, 1, "IPEdit", 1, 2);
    AddLabel(grid, 2, 0, "MusicModeLabel", "Music Mode:");
    music_mode_box = Add<QCheckBox>(grid, 2, 1, "MusicModeCheckBox");
    AddFields(grid, {{5, 0, "label", "Override host IP:", "HostIPEdit", "host_ip", FieldKind::Text}});
    Text(Add<QToolButton>(grid, 5, 2, "HostIPChooserButton"), "?");
    AddLabel(grid, 6, 1, "label_2", "Left blank for auto discovering host ip");
    QMetaObject::connectSlotsByName(this);
}

void YeelightSettingsEntry::LoadFromSettings(const json& value)
{
    LoadText(value, "ip", ip_edit);
    LoadFields(value);
    LoadCheck(value, "music_mode", music_mode_box);
}

json YeelightSettingsEntry::SaveSettings()
{
    json out = {{"ip", ip_edit->text().toStdString()}, {"music_mode", music_mode_box->isChecked()}};
    SaveFields(out);
    return out;
}

QStringList HostIPv4Addresses()
{
    QStringList addresses;
    ifaddrs*    list = nullptr;
    if(::getifaddrs(&list) != 0)
    {
        return addresses;
    }
    for(ifaddrs* it = list; it; it = it->ifa_next)
    {
        if(!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK))
        {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const in_addr& address     = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
        if(::inet_ntop(AF_INET, &address, text, sizeof(text)))
        {
            addresses << QString::fromLatin1(text);
        }
    }
    ::freeifaddrs(list);
    return addresses;
}

void YeelightSettingsEntry::on_HostIPChooserButton_clicked()
{
    QInputDialog dialog;
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(HostIPv4Addresses());
    dialog.setWindowTitle(QCoreApplication::translate("YeelightSettingsEntry", "Choose an IP..."));
    dialog.setLabelText(QCoreApplication::translate("YeelightSettingsEntry", "Choose the correct IP for the host"));
    if(dialog.exec() == QDialog::Accepted && !dialog.textValue().isEmpty())
    {
        FieldEdit("host_ip")->setText(dialog.textValue());
    }
}
