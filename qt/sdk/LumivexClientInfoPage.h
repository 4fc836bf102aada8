#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QFrame>
#include <QObject>

class NetworkClient;
class QEvent;
class QSignalMapper;

namespace Ui
{
class LumivexClientInfoPage;
}

// Carries a row's client and the widget its signal comes from through a signal
// mapper. The client is dropped (null) once the row asked for its removal. A
// freed client's address can be given to a new one, so the row acts only on
// the listed client that also has the row's instance id.
class NetworkClientPointer : public QObject
{
public:
    NetworkClientPointer(NetworkClient* client, uint64_t client_id, QWidget* widget, QObject* parent)
        : QObject(parent), net_client(client), client_id(client_id), widget(widget)
    {
    }

    NetworkClient* net_client;
    uint64_t       client_id;
    QWidget*       widget;
};

// Connections to SDK servers of other instances, their devices, and the
// connections saved in "Client".
class LumivexClientInfoPage : public QFrame
{
    Q_OBJECT
public:
    explicit LumivexClientInfoPage(QWidget* parent = nullptr);
    ~LumivexClientInfoPage() override;

    // Leading blanks and a sign, then digits up to the first other character;
    // 0 when there is no number or it does not fit a port.
    static unsigned short ParsePort(const QString& text);
    static QString        ZoneTypeName(unsigned int type);

public slots:
    void UpdateInfo();

private slots:
    void changeEvent(QEvent* event) override;
    void on_ClientConnectButton_clicked();
    void onClientDisconnectButton_clicked(QObject* object);
    void onClientRescanButton_clicked(QObject* object);
    void onClientSaveCheckBox_clicked(QObject* object);

private:
    static void           OnResourceManagerUpdate(void* arg, unsigned int update_code);
    NetworkClientPointer* Carry(NetworkClient* client, uint64_t client_id, QWidget* widget);
    // Runs fn on the row's client while it is listed and the same client.
    static bool WithRowClient(const NetworkClientPointer* pointer, const std::function<void(NetworkClient*)>& fn);

    // The carriers of the current rows; they go with the rows' widgets.
    std::vector<NetworkClientPointer*> row_pointers;

    Ui::LumivexClientInfoPage* ui;
    QSignalMapper*             disconnect_mapper = nullptr;
    QSignalMapper*             save_mapper       = nullptr;
    QSignalMapper*             rescan_mapper     = nullptr;
};
