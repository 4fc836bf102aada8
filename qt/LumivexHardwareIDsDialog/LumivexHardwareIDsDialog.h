#pragma once

#include <vector>

#include <QDialog>
#include <QStringList>

#include "HardwareIdentity.h"
#include "serial/serial_port.h"

namespace Ui
{
class LumivexHardwareIDsDialog;
}

// The four hardware lists a tree shows and the copy button puts on the clipboard.
struct HardwareIdLists
{
    std::vector<I2CBusEntry>      i2c_buses;
    std::vector<HIDDeviceEntry>   hid_devices;
    std::vector<USBDeviceEntry>   usb_devices;
    std::vector<SerialDeviceInfo> serial_devices;
};

// The identifiers of the buses and devices the program can see.
class LumivexHardwareIDsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LumivexHardwareIDsDialog(QWidget* parent = nullptr);
    ~LumivexHardwareIDsDialog() override;

    // Asks the resource manager for the lists, fills the dialog and runs it modally.
    int ShowDialog();
    // Fills the tree and the text lines from the given lists.
    void               Fill(const HardwareIdLists& lists);
    const QStringList& Lines() const { return strings; }

private slots:
    void on_CopyToClipboardButton_clicked();

private:
    Ui::LumivexHardwareIDsDialog* ui;
    QStringList                   strings;
};
