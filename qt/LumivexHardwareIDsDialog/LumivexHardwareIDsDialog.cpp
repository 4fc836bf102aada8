#include "LumivexHardwareIDsDialog.h"
#include "ui_LumivexHardwareIDsDialog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidgetItem>

#include "ResourceManager.h"

namespace
{

// One formatted text of at most 549 bytes, cut back to a whole UTF-8 character.
QString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString Format(const char* format, ...)
{
    char    buffer[550];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if(written < 0)
    {
        return QString();
    }
    std::size_t length = std::strlen(buffer);
    if(static_cast<std::size_t>(written) > length)
    {
        // Cut: drop a partial multi-byte sequence at the end.
        std::size_t start = length;
        while(start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80)
        {
            start--;
        }
        if(start > 0)
        {
            const auto  lead = static_cast<unsigned char>(buffer[start - 1]);
            std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if(length - (start - 1) < need)
            {
                length = start - 1;
            }
        }
    }
    return QString::fromUtf8(buffer, static_cast<qsizetype>(length));
}

unsigned Hex(int32_t value)
{
    return static_cast<unsigned>(value);
}

// Both sources end the name with a NUL; a caller of the public Fill may not,
// so the copy stops at the field's end.
std::string BusName(const I2CBusEntry& bus)
{
    return std::string(bus.device_name, strnlen(bus.device_name, sizeof(bus.device_name)));
}

QTreeWidgetItem* AddChild(QTreeWidgetItem* section, const QString& location, const QString& device, const QString& vendor)
{
    auto* item = new QTreeWidgetItem(section);
    item->setText(0, location);
    item->setText(1, device);
    item->setText(2, vendor);
    return item;
}

} // namespace

LumivexHardwareIDsDialog::LumivexHardwareIDsDialog(QWidget* parent) : QDialog(parent), ui(new Ui::LumivexHardwareIDsDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->HardwareIdsList->setColumnWidth(0, 300);
    ui->HardwareIdsList->setColumnWidth(1, 200);
    ui->HardwareIdsList->setColumnWidth(2, 100);
}

LumivexHardwareIDsDialog::~LumivexHardwareIDsDialog()
{
    delete ui;
}

int LumivexHardwareIDsDialog::ShowDialog()
{
    ResourceManager* resources = ResourceManager::Get();
    HardwareIdLists  lists;
    lists.i2c_buses      = resources->GetI2CBusList();
    lists.hid_devices    = resources->GetHIDDeviceList();
    lists.usb_devices    = resources->GetLibUSBDeviceList();
    lists.serial_devices = resources->GetUSBSerialDeviceList();
    Fill(lists);
    return exec();
}

void LumivexHardwareIDsDialog::Fill(const HardwareIdLists& lists)
{
    QTreeWidget* tree    = ui->HardwareIdsList;
    auto         section = [&](const QString& title, const char* header) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, title);
        strings.append(QString::fromLatin1(header));
        return item;
    };

    QTreeWidgetItem* buses = section(tr("I2C Buses"), "[ I2C Buses ]");
    for(const I2CBusEntry& bus : lists.i2c_buses)
    {
        const std::string name = BusName(bus);
        AddChild(buses,
                 Format("%04X:%04X %04X:%04X", Hex(bus.pci_vendor), Hex(bus.pci_device), Hex(bus.pci_subsystem_vendor),
                        Hex(bus.pci_subsystem_device)),
                 Format("%s", name.c_str()), QString());
        strings.append(Format("%04X:%04X %04X:%04X - %s", Hex(bus.pci_vendor), Hex(bus.pci_device),
                              Hex(bus.pci_subsystem_vendor), Hex(bus.pci_subsystem_device), name.c_str()));
    }

    QTreeWidgetItem* hid = section(tr("HID Devices"), "\n[ HID Devices ]");
    for(const HIDDeviceEntry& entry : lists.hid_devices)
    {
        AddChild(hid,
                 Format("[%04X:%04X U=%04X P=0x%04X I=%d]", entry.vendor_id, entry.product_id, entry.usage,
                        entry.usage_page, entry.interface_number),
                 Format("%s", entry.product.c_str()), Format("%s", entry.manufacturer.c_str()));
        strings.append(Format("[%04X:%04X U=%04X P=0x%04X I=%d] %s - %s", entry.vendor_id, entry.product_id, entry.usage,
                              entry.usage_page, entry.interface_number, entry.manufacturer.c_str(), entry.product.c_str()));
    }

    QTreeWidgetItem* usb = section(tr("USB devices"), "\n[ USB devices ]");
    for(const USBDeviceEntry& entry : lists.usb_devices)
    {
        AddChild(usb, Format("[%04X:%04X]", entry.vendor_id, entry.product_id), Format("%s", entry.product.c_str()),
                 Format("%s", entry.manufacturer.c_str()));
        strings.append(Format("[%04X:%04X] %s - %s", entry.vendor_id, entry.product_id, entry.manufacturer.c_str(),
                              entry.product.c_str()));
    }

    QTreeWidgetItem* serial = section(tr("USB Serial devices"), "\n[ USB Serial devices ]");
    for(const SerialDeviceInfo& entry : lists.serial_devices)
    {
        AddChild(serial, Format("[%04X:%04X]", entry.vid, entry.pid), Format("%s", entry.port_name.c_str()),
                 Format("%s", entry.hardware_id.c_str()));
        strings.append(Format("[%04X:%04X] %s (%s)", entry.vid, entry.pid, entry.port_name.c_str(), entry.hardware_id.c_str()));
    }

    for(QTreeWidgetItem* item : { buses, hid, usb, serial })
    {
        item->setExpanded(true);
    }
}

void LumivexHardwareIDsDialog::on_CopyToClipboardButton_clicked()
{
    QGuiApplication::clipboard()->setText(strings.join(QLatin1Char('\n')), QClipboard::Clipboard);
}
