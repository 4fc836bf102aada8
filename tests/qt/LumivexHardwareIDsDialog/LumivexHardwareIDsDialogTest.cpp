#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTreeWidget>

#include "LumivexHardwareIDsDialog.h"
#include "QtTestApp.h"

namespace
{

I2CBusEntry Bus(const std::string& name, int vendor, int device, int sub_vendor, int sub_device)
{
    I2CBusEntry bus;
    std::memcpy(bus.device_name, name.data(), std::min(name.size(), sizeof(bus.device_name)));
    bus.pci_vendor           = vendor;
    bus.pci_device           = device;
    bus.pci_subsystem_vendor = sub_vendor;
    bus.pci_subsystem_device = sub_device;
    return bus;
}

HardwareIdLists FixtureLists()
{
    HardwareIdLists lists;
    lists.i2c_buses.push_back(Bus("SMBus I801 adapter", 0x1, 0x2, 0x3, 0x4));
    lists.i2c_buses.push_back(Bus("NVIDIA i2c adapter", -1, -1, 0x10DE, -1));
    // A name filling all 512 bytes with no NUL: only the 512 are taken.
    lists.i2c_buses.push_back(Bus(std::string(600, 'n'), 0xABCD, 0x12, 0, 0));
    HIDDeviceEntry hid;
    hid.vendor_id = 0xA, hid.product_id = 0xB, hid.usage_page = 0xC, hid.usage = 0xD, hid.interface_number = 2;
    hid.manufacturer = "Maker", hid.product = "Keyboard", hid.serial_number = "S1", hid.path = "/dev/hidraw0";
    lists.hid_devices.push_back(hid);
    HIDDeviceEntry bare;
    bare.vendor_id = 0x1B1C, bare.product_id = 0xFFFF, bare.usage_page = 0xFF00, bare.usage = 1;
    lists.hid_devices.push_back(bare);
    lists.usb_devices.push_back({ 0x0B05, 0x1872, "", "ASUSTek", "AURA LED" });
    lists.usb_devices.push_back({ 0x1234, 0x5678, "SER", "", "" });
    lists.usb_devices.push_back({ 0x0001, 0x0002, "", std::string(600, 'm'), "Long" });
    lists.serial_devices.push_back({ 0x2341, 0x0043, "/dev/ttyUSB0", "USB\\VID_2341&PID_0043&REV_0001" });
    return lists;
}

TEST(LumivexHardwareIDsDialogTest, CopiesTheGoldenText)
{
    QtTestApp();
    LumivexHardwareIDsDialog dialog;
    dialog.Fill(FixtureLists());
    const std::string long_line = "[0001:0002] " + std::string(549 - 12, 'm');
    const std::string expected  = "[ I2C Buses ]\n"
                                  "0001:0002 0003:0004 - SMBus I801 adapter\n"
                                  "FFFFFFFF:FFFFFFFF 10DE:FFFFFFFF - NVIDIA i2c adapter\n"
                                  "ABCD:0012 0000:0000 - " +
                                 std::string(512, 'n') +
                                 "\n"
                                 "\n[ HID Devices ]\n"
                                 "[000A:000B U=000D P=0x000C I=2] Maker - Keyboard\n"
                                 "[1B1C:FFFF U=0001 P=0xFF00 I=-1]  - \n"
                                 "\n[ USB devices ]\n"
                                 "[0B05:1872] ASUSTek - AURA LED\n"
                                 "[1234:5678]  - \n" +
                                 long_line +
                                 "\n"
                                 "\n[ USB Serial devices ]\n"
                                 "[2341:0043] /dev/ttyUSB0 (USB\\VID_2341&PID_0043&REV_0001)";

    QGuiApplication::clipboard()->clear();
    for(int copy = 0; copy < 2; copy++)
    {
        dialog.findChild<QPushButton*>("CopyToClipboardButton")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected) << "copy " << copy;
    }
    EXPECT_EQ(dialog.Lines().value(10).size(), 549);

    // The tree keeps product and maker apart; every section is open.
    auto* tree = dialog.findChild<QTreeWidget*>("HardwareIdsList");
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    const QStringList titles = { "I2C Buses", "HID Devices", "USB devices", "USB Serial devices" };
    const int         counts[] = { 3, 2, 3, 1 };
    for(int i = 0; i < 4; i++)
    {
        EXPECT_EQ(tree->topLevelItem(i)->text(0), titles[i]);
        EXPECT_EQ(tree->topLevelItem(i)->childCount(), counts[i]);
        EXPECT_TRUE(tree->topLevelItem(i)->isExpanded());
    }
    const QTreeWidgetItem* key = tree->topLevelItem(1)->child(0);
    EXPECT_EQ(QStringList({ key->text(0), key->text(1), key->text(2) }),
              QStringList({ "[000A:000B U=000D P=0x000C I=2]", "Keyboard", "Maker" }));
    const QTreeWidgetItem* port = tree->topLevelItem(3)->child(0);
    EXPECT_EQ(port->text(1), "/dev/ttyUSB0");
}

TEST(LumivexHardwareIDsDialogTest, EmptyListsGiveTheHeadersAlone)
{
    QtTestApp();
    LumivexHardwareIDsDialog dialog;
    dialog.Fill(HardwareIdLists());
    EXPECT_EQ(dialog.Lines().join('\n').toStdString(),
              "[ I2C Buses ]\n\n[ HID Devices ]\n\n[ USB devices ]\n\n[ USB Serial devices ]");
}

TEST(LumivexHardwareIDsDialogTest, ACutLineEndsOnAWholeCharacter)
{
    QtTestApp();
    HardwareIdLists lists;
    USBDeviceEntry  device{ 0x1, 0x2, "", "x", "" };
    // "[0001:0002] x - " is 16 bytes; 533 remain: 177 three-byte characters and two bytes of the next.
    for(int i = 0; i < 200; i++)
    {
        device.product += "灯";
    }
    lists.usb_devices.push_back(device);
    LumivexHardwareIDsDialog dialog;
    dialog.Fill(lists);
    EXPECT_EQ(dialog.Lines().value(3), QStringLiteral("[0001:0002] x - ") + QString(177, QChar(0x706F)));
}

} // namespace
