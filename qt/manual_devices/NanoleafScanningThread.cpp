#include "NanoleafScanningThread.h"

void NanoleafScanningThread::run()
{
    RunMdnsScan(scan_options, [this](const std::string& address) {
        emit DeviceFound(QString::fromStdString(address), NANOLEAF_API_PORT);
    });
}
