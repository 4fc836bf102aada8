#include "LumivexServerInfoPage.h"
#include "ui_LumivexServerInfoPage.h"

#include <QEvent>
#include <QMetaObject>
#include <QTreeWidgetItem>

#include "NetworkServer.h"
#include "ResourceManager.h"

LumivexServerInfoPage::LumivexServerInfoPage(QWidget* parent) : QFrame(parent), ui(new Ui::LumivexServerInfoPage)
{
    ui->setupUi(this);
    Attach(ResourceManager::Get()->GetServer());
    UpdateInfo();
}

LumivexServerInfoPage::~LumivexServerInfoPage()
{
    // Under the server's callback lock: no server thread calls this page afterwards.
    if(network_server != nullptr)
    {
        network_server->UnregisterClientInfoChangeCallback(&LumivexServerInfoPage::OnServerChanged, this);
        network_server->UnregisterServerListeningChangeCallback(&LumivexServerInfoPage::OnServerChanged, this);
    }
    delete ui;
}

void LumivexServerInfoPage::Attach(NetworkServer* server)
{
    network_server = server;
    if(network_server != nullptr)
    {
        network_server->RegisterClientInfoChangeCallback(&LumivexServerInfoPage::OnServerChanged, this);
        network_server->RegisterServerListeningChangeCallback(&LumivexServerInfoPage::OnServerChanged, this);
    }
}

void LumivexServerInfoPage::OnServerChanged(void* arg)
{
    QMetaObject::invokeMethod(static_cast<LumivexServerInfoPage*>(arg), "UpdateInfo", Qt::QueuedConnection);
}

void LumivexServerInfoPage::UpdateInfo()
{
    ResourceManager* resources = ResourceManager::Get();
    if(network_server != nullptr)
    {
        ui->ServerHostValue->setText(QString::fromStdString(network_server->GetHost()));
        ui->ServerPortValue->setText(QString::number(network_server->GetPort()));
    }
    else
    {
        ui->ServerHostValue->setText(QString::fromStdString(resources->GetServerHost()));
        ui->ServerPortValue->setText(QString::number(resources->GetServerPort()));
    }

    const bool listening = network_server != nullptr && network_server->GetListening();
    const bool online    = listening && network_server->GetOnline();
    if(listening && !online)
    {
        ui->ServerStatusValue->setText(tr("Stopping..."));
    }
    else if(online)
    {
        ui->ServerStatusValue->setText(tr("Online"));
    }
    else
    {
        ui->ServerStatusValue->setText(tr("Offline"));
    }
    ui->ServerStartButton->setEnabled(!listening);
    ui->ServerStopButton->setEnabled(online);
    ui->ServerHostValue->setEnabled(!listening);
    ui->ServerPortValue->setEnabled(!listening);

    ui->ServerClientTree->clear();
    if(network_server == nullptr)
    {
        return;
    }
    for(unsigned int i = 0; i < network_server->GetNumClients(); i++)
    {
        const QString name = QString::fromStdString(network_server->GetClientName(i));
        const QString host = QString::fromStdString(network_server->GetClientHostName(i));
        auto*         item = new QTreeWidgetItem(ui->ServerClientTree);
        item->setText(0, QString::fromStdString(network_server->GetClientIP(i)));
        item->setText(1, QString::number(network_server->GetClientProtocolVersion(i)));
        item->setText(2, host.isEmpty() ? name : name + QStringLiteral(" (") + host + QStringLiteral(")"));
    }
}

void LumivexServerInfoPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
        UpdateInfo();
    }
    QFrame::changeEvent(event);
}

void LumivexServerInfoPage::on_ServerStartButton_clicked()
{
    if(network_server == nullptr)
    {
        ResourceManager::Get()->CreateServer();
        Attach(ResourceManager::Get()->GetServer());
        if(network_server == nullptr)
        {
            return;
        }
    }
    if(network_server->GetOnline())
    {
        return;
    }
    // A number that no port can hold is taken like text that is no number.
    bool           ok   = false;
    const unsigned port = ui->ServerPortValue->text().toUInt(&ok, 10);
    network_server->SetHost(ui->ServerHostValue->text().toStdString());
    network_server->SetPort(static_cast<unsigned short>(ok && port <= 0xFFFF ? port : 0));
    network_server->StartServer();
    UpdateInfo();
}

void LumivexServerInfoPage::on_ServerStopButton_clicked()
{
    if(network_server != nullptr && network_server->GetOnline())
    {
        network_server->StopServer();
        UpdateInfo();
    }
}
