#pragma once

#include <QString>
#include <QThread>

#include "Controllers/NanoleafController/NanoleafMdns.h"

// One mDNS search for Nanoleaf panels on its own thread; reports each address found.
class NanoleafScanningThread : public QThread
{
    Q_OBJECT

public:
    explicit NanoleafScanningThread(QObject* parent = nullptr, MdnsScanOptions options = MdnsScanOptions())
        : QThread(parent), scan_options(std::move(options))
    {
    }

signals:
    void DeviceFound(QString address, int port);

protected:
    void run() override;

private:
    MdnsScanOptions scan_options;
};
