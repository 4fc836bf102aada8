#pragma once

#include <QFrame>

class NetworkServer;
class QEvent;

namespace Ui
{
class LumivexServerInfoPage;
}

// State of the network server, its host and port, and the clients connected to it.
class LumivexServerInfoPage : public QFrame
{
    Q_OBJECT
public:
    explicit LumivexServerInfoPage(QWidget* parent = nullptr);
    ~LumivexServerInfoPage() override;

public slots:
    void UpdateInfo();

private slots:
    void changeEvent(QEvent* event) override;
    void on_ServerStartButton_clicked();
    void on_ServerStopButton_clicked();

private:
    static void OnServerChanged(void* arg);
    void        Attach(NetworkServer* server);

    Ui::LumivexServerInfoPage* ui;
    NetworkServer*             network_server = nullptr;
};
