#pragma once

#include <map>
#include <string>

#include <QDialog>

#include "ManualDeviceEntry.h"
#include "NanoleafScanningThread.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class NanoleafSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit NanoleafSettingsEntry(QWidget* parent = nullptr);
    // A panel found or typed in: shows the token stored for its key, if any.
    NanoleafSettingsEntry(const QString& address, int port);

    void           LoadFromSettings(const nlohmann::json& value);
    nlohmann::json SaveSettings() override;
    std::string    GetDeviceKey() const;

private slots:
    void on_UnpairButton_clicked();
    void on_PairButton_clicked();

private:
    void ShowPanel();
    void ShowToken();

    QLabel*      ip_value;
    QLabel*      port_value;
    QLabel*      auth_key_value;
    QPushButton* unpair_button;
    QPushButton* pair_button;
    QString      ip;
    int          port = 0;
    std::string  auth_token;
};

struct NanoleafDevice
{
    std::string ip;
    int         port = 0;
};

class NanoleafNewDeviceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NanoleafNewDeviceDialog(QWidget* parent = nullptr);
    NanoleafDevice GetDevice();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    class QLabel* ip_label;
    class QLabel* port_label;
    QLineEdit*    ip_edit;
    QLineEdit*    port_edit;
};

class NanoleafScanDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NanoleafScanDialog(QWidget* parent = nullptr);
    // Where the Scan button searches; the system's adapters by default.
    void SetScanOptions(MdnsScanOptions options) { scan_options = std::move(options); }

protected:
    void changeEvent(QEvent* event) override;

public slots:
    void on_AddNanoleafDeviceButton_clicked();
    void on_RemoveNanoleafDeviceButton_clicked();
    void on_ScanForNanoleafDevicesButton_clicked();
    void on_DeviceFound(QString address, int port);
    void on_NanoleafDeviceList_itemSelectionChanged();

private:
    void AddEntry(const QString& address, int port);
    void Retranslate();

    QLabel*                                        sync_label;
    QListWidget*                                   device_list;
    QPushButton*                                   scan_button;
    QPushButton*                                   add_button;
    QPushButton*                                   remove_button;
    std::map<std::string, NanoleafSettingsEntry*> entries;
    MdnsScanOptions                                scan_options;
};

// The device key of a panel: the address, a colon and the port.
std::string NanoleafDeviceKey(const QString& address, int port);

BaseManualDeviceEntry* NanoleafEntryFactory(const nlohmann::json& value);
