#include "LumivexClientInfoPage.h"
#include "ui_LumivexClientInfoPage.h"

#include <cctype>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalMapper>
#include <QTreeWidgetItem>

#include <nlohmann/json.hpp>

#include "NetworkClient.h"
#include "RGBController.h"
#include "ResourceManager.h"
#include "SettingsManager.h"

using nlohmann::json;

namespace
{
constexpr const char* CLIENT_SECTION = "Client";
constexpr int         BUTTON_WIDTH   = 140;

struct DeviceRow
{
    std::string              name;
    std::vector<std::string> zones;
};

// What one row shows, read while the client cannot be removed.
struct ClientRow
{
    NetworkClient*         client    = nullptr;
    uint64_t               client_id = 0;
    std::string            ip;
    unsigned short         port = 0;
    std::string            server_name;
    std::string            server_host;
    unsigned int           protocol = 0;
    bool                   local    = false;
    std::vector<DeviceRow> devices;
};

bool SameConnection(const json& entry, const std::string& ip, unsigned short port)
{
    if(!entry.is_object() || !entry.contains("ip") || !entry.contains("port"))
    {
        return false;
    }
    const json& entry_ip   = entry["ip"];
    const json& entry_port = entry["port"];
    if(!entry_ip.is_string() || !entry_port.is_number_integer())
    {
        return false;
    }
    return entry_ip.get<std::string>() == ip && static_cast<unsigned short>(entry_port.get<long long>() & 0xFFFF) == port;
}

json::iterator FindConnection(json& section, const std::string& ip, unsigned short port)
{
    json& list = section["clients"];
    for(auto it = list.begin(); it != list.end(); ++it)
    {
        if(SameConnection(*it, ip, port))
        {
            return it;
        }
    }
    return list.end();
}

bool IsSaved(const json& section, const std::string& ip, unsigned short port)
{
    if(!section.is_object() || !section.contains("clients") || !section["clients"].is_array())
    {
        return false;
    }
    for(const json& entry : section["clients"])
    {
        if(SameConnection(entry, ip, port))
        {
            return true;
        }
    }
    return false;
}

ClientRow ReadRow(NetworkClient* client, NetworkClient* local)
{
    ClientRow row;
    row.client      = client;
    row.client_id   = client->GetInstanceId();
    row.ip          = client->GetIP();
    row.port        = client->GetPort();
    row.server_name = client->GetServerName();
    row.server_host = client->GetServerHostName();
    row.protocol    = client->GetProtocolVersion();
    row.local       = client == local;
    client->VisitControllers([&row](RGBController* controller) {
        DeviceRow device;
        device.name = controller->GetDisplayName();
        for(std::size_t zone = 0; zone < controller->GetZoneCount(); zone++)
        {
            const uint32_t z = static_cast<uint32_t>(zone);
            device.zones.push_back(controller->GetZoneDisplayName(z) + ", " + std::to_string(controller->GetZoneLEDsCount(z)) +
                                   " LEDs, " + LumivexClientInfoPage::ZoneTypeName(controller->GetZoneType(z)).toStdString());
        }
        row.devices.push_back(std::move(device));
    });
    return row;
}
}

LumivexClientInfoPage::LumivexClientInfoPage(QWidget* parent) : QFrame(parent), ui(new Ui::LumivexClientInfoPage)
{
    ui->setupUi(this);
    ui->ClientIPValue->setText(QStringLiteral("127.0.0.1"));
    ui->ClientPortValue->setText(QStringLiteral("6742"));
    ResourceManager::Get()->RegisterResourceManagerCallback(&LumivexClientInfoPage::OnResourceManagerUpdate, this);
    UpdateInfo();
}

LumivexClientInfoPage::~LumivexClientInfoPage()
{
    ResourceManager::Get()->UnregisterResourceManagerCallback(&LumivexClientInfoPage::OnResourceManagerUpdate, this);
    delete ui;
}

void LumivexClientInfoPage::OnResourceManagerUpdate(void* arg, unsigned int update_code)
{
    // The worker removes a disconnected client without a client notice; the
    // device list it rebuilds afterwards brings the page up to date.
    if(update_code == RESOURCE_UPDATE_CLIENT_INFO_CHANGED || update_code == RESOURCE_UPDATE_DEVICE_LIST_UPDATED)
    {
        QMetaObject::invokeMethod(static_cast<LumivexClientInfoPage*>(arg), "UpdateInfo", Qt::QueuedConnection);
    }
}

QString LumivexClientInfoPage::ZoneTypeName(unsigned int type)
{
    static const char* const NAMES[] = {"Single",        "Linear",        "Matrix",   "Linear Loop",
                                        "Matrix Loop X", "Matrix Loop Y", "Segmented"};
    return QString::fromLatin1(type < std::size(NAMES) ? NAMES[type] : "Unknown");
}

unsigned short LumivexClientInfoPage::ParsePort(const QString& text)
{
    const std::string bytes = text.toStdString();
    std::size_t       at    = 0;
    while(at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
    {
        at++;
    }
    bool negative = false;
    if(at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
    {
        negative = bytes[at] == '-';
        at++;
    }
    long value = 0;
    for(; at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])); at++)
    {
        value = value * 10 + (bytes[at] - '0');
        if(value > 0xFFFF)
        {
            return 0;
        }
    }
    return negative ? 0 : static_cast<unsigned short>(value);
}

NetworkClientPointer* LumivexClientInfoPage::Carry(NetworkClient* client, uint64_t client_id, QWidget* widget)
{
    auto* pointer = new NetworkClientPointer(client, client_id, widget, widget);
    row_pointers.push_back(pointer);
    return pointer;
}

bool LumivexClientInfoPage::WithRowClient(const NetworkClientPointer* pointer, const std::function<void(NetworkClient*)>& fn)
{
    if(pointer->net_client == nullptr)
    {
        return false;
    }
    bool found = false;
    ResourceManager::Get()->VisitClients([&](NetworkClient* listed) {
        if(!found && listed == pointer->net_client && listed->GetInstanceId() == pointer->client_id)
        {
            found = true;
            fn(listed);
        }
    });
    return found;
}

void LumivexClientInfoPage::UpdateInfo()
{
    row_pointers.clear();
    ui->ClientTree->clear();
    ui->ClientTree->setColumnCount(5);
    ui->ClientTree->header()->setStretchLastSection(false);
    ui->ClientTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for(int column = 1; column < 5; column++)
    {
        ui->ClientTree->setColumnWidth(column, BUTTON_WIDTH);
    }

    // The rows of the last refresh are gone with the tree; so are their mappers.
    for(QSignalMapper* old : {disconnect_mapper, save_mapper, rescan_mapper})
    {
        if(old != nullptr)
        {
            old->deleteLater();
        }
    }
    disconnect_mapper = new QSignalMapper(this);
    save_mapper       = new QSignalMapper(this);
    rescan_mapper     = new QSignalMapper(this);
    connect(disconnect_mapper, &QSignalMapper::mappedObject, this, &LumivexClientInfoPage::onClientDisconnectButton_clicked);
    connect(save_mapper, &QSignalMapper::mappedObject, this, &LumivexClientInfoPage::onClientSaveCheckBox_clicked);
    connect(rescan_mapper, &QSignalMapper::mappedObject, this, &LumivexClientInfoPage::onClientRescanButton_clicked);

    ResourceManager* resources = ResourceManager::Get();
    const json       section   = resources->GetSettingsManager()->GetSettings(CLIENT_SECTION);
    NetworkClient*   local     = resources->GetLocalClient();

    std::vector<ClientRow> rows;
    resources->VisitClients([&](NetworkClient* client) { rows.push_back(ReadRow(client, local)); });

    for(const ClientRow& row : rows)
    {
        auto*   item = new QTreeWidgetItem(ui->ClientTree);
        QString name = QString::fromStdString(row.ip);
        if(!row.server_name.empty())
        {
            name += QStringLiteral(": ") + QString::fromStdString(row.server_name);
            if(!row.server_host.empty())
            {
                name += QStringLiteral(" (") + QString::fromStdString(row.server_host) + QStringLiteral(")");
            }
        }
        item->setText(0, name);
        item->setText(1, QString::number(row.protocol));

        if(!row.local)
        {
            auto* save = new QCheckBox();
            save->setChecked(IsSaved(section, row.ip, row.port));
            save_mapper->setMapping(save, Carry(row.client, row.client_id, save));
            connect(save, &QCheckBox::clicked, save_mapper, qOverload<>(&QSignalMapper::map));
            ui->ClientTree->setItemWidget(item, 2, save);

            if(row.protocol >= 5)
            {
                auto* rescan = new QPushButton(tr("Rescan Devices"));
                rescan_mapper->setMapping(rescan, Carry(row.client, row.client_id, rescan));
                connect(rescan, &QPushButton::clicked, rescan_mapper, qOverload<>(&QSignalMapper::map));
                ui->ClientTree->setItemWidget(item, 3, rescan);
            }
        }

        auto* disconnect = new QPushButton(tr("Disconnect"));
        if(row.local)
        {
            disconnect->setEnabled(false);
            disconnect->setToolTip(tr("Lumivex is in local client mode.  The local connection may not be disconnected."));
        }
        else
        {
            disconnect_mapper->setMapping(disconnect, Carry(row.client, row.client_id, disconnect));
            connect(disconnect, &QPushButton::clicked, disconnect_mapper, qOverload<>(&QSignalMapper::map));
        }
        ui->ClientTree->setItemWidget(item, 4, disconnect);

        for(const DeviceRow& device : row.devices)
        {
            auto* device_item = new QTreeWidgetItem(item);
            device_item->setText(0, QString::fromStdString(device.name));
            for(const std::string& zone : device.zones)
            {
                auto* zone_item = new QTreeWidgetItem(device_item);
                zone_item->setText(0, QString::fromStdString(zone));
            }
        }
    }
}

void LumivexClientInfoPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}

void LumivexClientInfoPage::on_ClientConnectButton_clicked()
{
    const unsigned short port   = ParsePort(ui->ClientPortValue->text());
    NetworkClient*       client = new NetworkClient();
    client->SetIP(ui->ClientIPValue->text().toStdString());
    client->SetName(PROGRAM_NAME);
    client->SetPort(port);
    client->StartClient();
    ResourceManager::Get()->RegisterNetworkClient(client);
}

void LumivexClientInfoPage::onClientDisconnectButton_clicked(QObject* object)
{
    auto* pointer = static_cast<NetworkClientPointer*>(object);
    if(!WithRowClient(pointer, [](NetworkClient*) {}))
    {
        return;
    }
    NetworkClient* client = pointer->net_client;
    // The worker frees the client later: no widget of this row may reach it again.
    for(int row = 0; row < ui->ClientTree->topLevelItemCount(); row++)
    {
        QTreeWidgetItem* item = ui->ClientTree->topLevelItem(row);
        if(ui->ClientTree->itemWidget(item, 4) != pointer->widget)
        {
            continue;
        }
        item->setDisabled(true);
        for(int column = 2; column < 5; column++)
        {
            if(QWidget* widget = ui->ClientTree->itemWidget(item, column))
            {
                widget->setEnabled(false);
            }
        }
    }
    for(NetworkClientPointer* carried : row_pointers)
    {
        if(carried->net_client == client && carried->client_id == pointer->client_id)
        {
            carried->net_client = nullptr;
        }
    }
    ResourceManager::Get()->UnregisterNetworkClient(client);
    QMetaObject::invokeMethod(this, "UpdateInfo", Qt::QueuedConnection);
}

void LumivexClientInfoPage::onClientRescanButton_clicked(QObject* object)
{
    auto* pointer = static_cast<NetworkClientPointer*>(object);
    WithRowClient(pointer, [](NetworkClient* client) { client->SendRequest_RescanDevices(); });
}

void LumivexClientInfoPage::onClientSaveCheckBox_clicked(QObject* object)
{
    auto*       pointer = static_cast<NetworkClientPointer*>(object);
    auto*       box     = static_cast<QCheckBox*>(pointer->widget);
    std::string ip;
    unsigned short port = 0;
    if(!WithRowClient(pointer, [&](NetworkClient* client) {
           ip   = client->GetIP();
           port = client->GetPort();
       }))
    {
        return;
    }

    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
    json             section  = settings->GetSettings(CLIENT_SECTION);
    if(!section.is_object())
    {
        section = json::object();
    }
    if(box->isChecked())
    {
        if(!section["clients"].is_array())
        {
            section["clients"] = json::array();
        }
        if(FindConnection(section, ip, port) == section["clients"].end())
        {
            section["clients"].push_back({{"ip", ip}, {"port", static_cast<unsigned int>(port)}});
        }
    }
    else if(section.contains("clients") && section["clients"].is_array())
    {
        auto found = FindConnection(section, ip, port);
        if(found != section["clients"].end())
        {
            section["clients"].erase(found);
        }
    }
    settings->SetSettings(CLIENT_SECTION, section, false);
    settings->SaveSettings();
}
