#include "NanoleafSettingsEntry.h"

#include <exception>
#include <functional>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controllers/NanoleafController/NanoleafController.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "StringUtils.h"

using nlohmann::json;

namespace
{
constexpr const char* NANOLEAF_SECTION = "NanoleafDevices";

SettingsManager* Settings()
{
    ResourceManager* manager = ResourceManager::Get();
    return manager ? manager->GetSettingsManager() : nullptr;
}

// The stored record of a key, when the section holds one as an object.
json StoredRecord(const std::string& key)
{
    SettingsManager* settings = Settings();
    json             section  = settings ? settings->GetSettings(NANOLEAF_SECTION) : json();
    if(section.is_object() && section.contains("devices") && section["devices"].is_object() &&
       section["devices"].contains(key) && section["devices"][key].is_object())
    {
        return section["devices"][key];
    }
    return json();
}

// Changes the "devices" object of the section and writes the settings file.
void UpdateDevices(const std::function<void(json& devices)>& change)
{
    SettingsManager* settings = Settings();
    if(!settings)
    {
        return;
    }
    json section = settings->GetSettings(NANOLEAF_SECTION);
    if(!section.is_object())
    {
        section = json::object();
    }
    if(!section.contains("devices") || !section["devices"].is_object())
    {
        section["devices"] = json::object();
    }
    change(section["devices"]);
    settings->SetSettings(NANOLEAF_SECTION, section, false);
    settings->SaveSettings();
}

bool TokenOf(const json& record, std::string& token)
{
    if(!record.is_object() || !record.contains("auth_token") || ManualJson::IsEmptyValue(record["auth_token"]) ||
       !record["auth_token"].is_string())
    {
        return false;
    }
    token = record["auth_token"].get<std::string>();
    return !token.empty();
}
} // namespace

std::string NanoleafDeviceKey(const QString& address, int port)
{
    return address.toStdString() + ":" + std::to_string(port);
}

NanoleafSettingsEntry::NanoleafSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    QGridLayout* grid = BuildFrame("NanoleafSettingsEntry", "Nanoleaf Device", QSize(287, 207), true);
    AddLabel(grid, 1, 0, "IPLabel", "IP:");
    ip_value = Add<QLabel>(grid, 1, 1, "IPValue", 1, 4);
    AddLabel(grid, 2, 0, "PortLabel", "Port:");
    port_value = Add<QLabel>(grid, 2, 1, "PortValue");
    AddLabel(grid, 3, 0, "AuthKeyLabel", "Auth Key:");
    auth_key_value = Add<QLabel>(grid, 3, 1, "AuthKeyValue");
    unpair_button  = Add<QPushButton>(grid, 4, 1, "UnpairButton");
    Text(unpair_button, "Unpair");
    pair_button = Add<QPushButton>(grid, 4, 1, "PairButton");
    Text(pair_button, "Pair");
    QMetaObject::connectSlotsByName(this);
}

NanoleafSettingsEntry::NanoleafSettingsEntry(const QString& address, int port_number) : NanoleafSettingsEntry(nullptr)
{
    ip   = address;
    port = port_number;
    TokenOf(StoredRecord(GetDeviceKey()), auth_token);
    ShowPanel();
}

void NanoleafSettingsEntry::ShowPanel()
{
    ip_value->setText(ip);
    port_value->setText(QString::number(port));
    ShowToken();
}

void NanoleafSettingsEntry::ShowToken()
{
    // The token is a secret: only its mask is shown.
    auth_key_value->setText(auth_token.empty() ? QString() : QString::fromStdString(MaskSecret(auth_token)));
    pair_button->setVisible(auth_token.empty());
    unpair_button->setVisible(!auth_token.empty());
}

void NanoleafSettingsEntry::LoadFromSettings(const json& value)
{
    ManualJson::String(value, "ip", ip);
    ManualJson::Int(value, "port", port);
    auth_token.clear();
    TokenOf(value, auth_token);
    ShowPanel();
}

json NanoleafSettingsEntry::SaveSettings()
{
    json out = {{"ip", ip.toStdString()}, {"port", port}};
    if(!auth_token.empty())
    {
        out["auth_token"] = auth_token;
    }
    return out;
}

std::string NanoleafSettingsEntry::GetDeviceKey() const
{
    return NanoleafDeviceKey(ip, port);
}

void NanoleafSettingsEntry::on_PairButton_clicked()
{
    try
    {
        std::string token = NanoleafController::Pair(ip.toStdString(), port);
        UpdateDevices([&](json& devices) {
            json& record         = devices[GetDeviceKey()];
            if(!record.is_object())
            {
                record = json::object();
            }
            record["ip"]         = ip.toStdString();
            record["port"]       = port;
            record["auth_token"] = token;
        });
        auth_token = token;
        ShowToken();
    }
    catch(const std::exception&)
    {
        auth_key_value->setText(QStringLiteral("PAIRING FAILED"));
    }
}

void NanoleafSettingsEntry::on_UnpairButton_clicked()
{
    NanoleafController::Unpair(ip.toStdString(), port, auth_token);
    UpdateDevices([&](json& devices) { devices.erase(GetDeviceKey()); });
    auth_token.clear();
    ShowToken();
}

NanoleafNewDeviceDialog::NanoleafNewDeviceDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NanoleafNewDeviceDialog"));
    resize(184, 186);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    ip_label = new QLabel(this);
    ip_label->setObjectName(QStringLiteral("deviceIPLabel"));
    ip_edit = new QLineEdit(this);
    ip_edit->setObjectName(QStringLiteral("deviceIPEdit"));
    port_label = new QLabel(this);
    port_label->setObjectName(QStringLiteral("devicePortLabel"));
    port_edit = new QLineEdit(QStringLiteral("16021"), this);
    port_edit->setObjectName(QStringLiteral("devicePortEdit"));
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    for(QWidget* widget : {static_cast<QWidget*>(ip_label), static_cast<QWidget*>(ip_edit), static_cast<QWidget*>(port_label),
                           static_cast<QWidget*>(port_edit), static_cast<QWidget*>(buttons)})
    {
        layout->addWidget(widget);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Retranslate();
}

void NanoleafNewDeviceDialog::Retranslate()
{
    setWindowTitle(QCoreApplication::translate("NanoleafNewDeviceDialog", "New Nanoleaf device"));
    ip_label->setText(QCoreApplication::translate("NanoleafNewDeviceDialog", "IP address:"));
    port_label->setText(QCoreApplication::translate("NanoleafNewDeviceDialog", "Port:"));
}

void NanoleafNewDeviceDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
    }
    QDialog::changeEvent(event);
}

NanoleafDevice NanoleafNewDeviceDialog::GetDevice()
{
    if(exec() != QDialog::Accepted)
    {
        return {};
    }
    bool ok   = false;
    int  port = port_edit->text().toInt(&ok, 10);
    return {ip_edit->text().toStdString(), ok ? port : 0};
}

NanoleafScanDialog::NanoleafScanDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NanoleafScanDialog"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Nanoleaf Scan Page"));
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    sync_label = new QLabel(this);
    sync_label->setObjectName(QStringLiteral("SyncLabel"));
    sync_label->setAlignment(Qt::AlignCenter);
    sync_label->setWordWrap(true);
    layout->addWidget(sync_label);
    device_list = new QListWidget(this);
    device_list->setObjectName(QStringLiteral("NanoleafDeviceList"));
    device_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(device_list);
    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addLayout(buttons);
    auto button = [&](const char* name) {
        QPushButton* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    scan_button   = button("ScanForNanoleafDevicesButton");
    add_button    = button("AddNanoleafDeviceButton");
    remove_button = button("RemoveNanoleafDeviceButton");
    Retranslate();
    QMetaObject::connectSlotsByName(this);
    remove_button->setEnabled(false);
}

void NanoleafScanDialog::Retranslate()
{
    sync_label->setText(QCoreApplication::translate(
        "NanoleafScanDialog",
        "To pair, hold the on-off button down for 5-7 seconds until the LED starts flashing in a pattern, a new entry "
        "should appear in the list below, then click the \"Pair\" button on the entry within 30 seconds."));
    scan_button->setText(QCoreApplication::translate("NanoleafScanDialog", "Scan"));
    add_button->setText(QCoreApplication::translate("NanoleafScanDialog", "Add manually"));
    remove_button->setText(QCoreApplication::translate("NanoleafScanDialog", "Remove"));
}

void NanoleafScanDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
    }
    QDialog::changeEvent(event);
}

void NanoleafScanDialog::AddEntry(const QString& address, int port)
{
    NanoleafSettingsEntry* entry = new NanoleafSettingsEntry(address, port);
    entries[entry->GetDeviceKey()] = entry;
    QListWidgetItem* item          = new QListWidgetItem();
    item->setSizeHint(entry->sizeHint());
    device_list->addItem(item);
    device_list->setItemWidget(item, entry);
    device_list->show();
}

void NanoleafScanDialog::on_AddNanoleafDeviceButton_clicked()
{
    NanoleafNewDeviceDialog dialog;
    NanoleafDevice          device = dialog.GetDevice();
    if(device.ip.empty())
    {
        return;
    }
    LOG_TRACE("[%s] Add %s:%d", "Nanoleaf", device.ip.c_str(), device.port);
    const QString     address = QString::fromStdString(device.ip);
    const std::string key     = NanoleafDeviceKey(address, device.port);
    if(entries.count(key))
    {
        return;
    }
    AddEntry(address, device.port);
    UpdateDevices([&](json& devices) {
        json& record = devices[key];
        if(!record.is_object())
        {
            record = json::object();
        }
        record["ip"]   = device.ip;
        record["port"] = device.port;
    });
}

void NanoleafScanDialog::on_RemoveNanoleafDeviceButton_clicked()
{
    const int row = device_list->currentRow();
    if(row < 0)
    {
        return;
    }
    QListWidgetItem*       item  = device_list->item(row);
    NanoleafSettingsEntry* entry = qobject_cast<NanoleafSettingsEntry*>(device_list->itemWidget(item));
    const std::string      key   = entry ? entry->GetDeviceKey() : std::string();
    // The view forgets a destroyed item widget by itself.
    delete entry;
    delete device_list->takeItem(row);
    if(key.empty())
    {
        return;
    }
    entries.erase(key);
    UpdateDevices([&](json& devices) { devices.erase(key); });
}

void NanoleafScanDialog::on_ScanForNanoleafDevicesButton_clicked()
{
    NanoleafScanningThread* thread = new NanoleafScanningThread(nullptr, scan_options);
    connect(thread, &NanoleafScanningThread::DeviceFound, this, &NanoleafScanDialog::on_DeviceFound);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void NanoleafScanDialog::on_DeviceFound(QString address, int port)
{
    if(!entries.count(NanoleafDeviceKey(address, port)))
    {
        AddEntry(address, port);
    }
}

void NanoleafScanDialog::on_NanoleafDeviceList_itemSelectionChanged()
{
    remove_button->setEnabled(device_list->currentRow() >= 0);
}

BaseManualDeviceEntry* NanoleafEntryFactory(const json& value)
{
    if(ManualJson::IsEmptyValue(value))
    {
        NanoleafScanDialog dialog;
        dialog.exec();
        return nullptr;
    }
    NanoleafSettingsEntry* entry = new NanoleafSettingsEntry();
    entry->LoadFromSettings(value);
    return entry;
}
