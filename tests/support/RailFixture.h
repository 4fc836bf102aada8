#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QString>

#include "DashboardFixture.h"
#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"
#include "KervaniLanguage.h"
#include "QtTestApp.h"

// The brand's board, two mice of one name, a keyboard and a memory module,
// each with a Static and a Direct mode.
inline std::vector<RGBController*> AddRailDevices(DashboardDevices& devices)
{
    return devices.Add({ { "KERVANI B650 Internal USB", DEVICE_TYPE_MOTHERBOARD, "Kervani", "HID: /dev/hidraw0", true },
                         { "Glide", DEVICE_TYPE_MOUSE, "Test", "L1", true },
                         { "Glide", DEVICE_TYPE_MOUSE, "Test", "L2", true },
                         { "Strike", DEVICE_TYPE_KEYBOARD, "Test", "L3", true },
                         { "Vengeance RGB", DEVICE_TYPE_DRAM, "Test", "I2C: 0x58", true } });
}

// A left click at `x` on the row's vertical centre, as the viewport gets it.
inline void ClickRow(DeviceTreeWidget* tree, QTreeWidgetItem* row, int x)
{
    const QPoint point(x, tree->visualItemRect(row).center().y());
    const QPoint global = tree->viewport()->mapToGlobal(point);
    QMouseEvent  press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent  release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    QApplication::sendEvent(tree->viewport(), &release);
}

// Hands the devices and the saved groups to a dashboard: every device is on but the keyboard.
inline void ShowRailDevices(KervaniDashboard* dashboard, const std::vector<RGBController*>& controllers, const char* saved)
{
    dashboard->SetSavedDeviceGroups(QString::fromUtf8(saved));
    dashboard->SetDeviceList(controllers);
    dashboard->RestoreDeviceGroups();
    dashboard->SetEnabledControllers({ controllers[0], controllers[1], controllers[2], controllers[4] });
    ProcessPendingEvents();
}

// A dashboard over five devices in four saved groups: the default group
// (saved as "Default") with the brand's board, "Desk" playing Music with two
// mice of one name and a keyboard that is off, "Mouse corner" without devices
// and "Memory" with a module.
class RailFixture
{
public:
    RailFixture()
    {
        QtTestApp();
        InstallDictionaryTranslator(QStringLiteral("zh"));
        controllers = AddRailDevices(devices);
        dashboard = std::make_unique<KervaniDashboard>();
        dashboard->resize(1280, 820);
        dashboard->show();
        ShowRailDevices(dashboard.get(), controllers, SAVED);
        tree = dashboard->findChild<DeviceTreeWidget*>();
    }

    // The rows in tree order, children after their group.
    std::vector<QTreeWidgetItem*> Rows() const
    {
        std::vector<QTreeWidgetItem*> rows;
        for(int i = 0; i < tree->topLevelItemCount(); i++)
        {
            rows.push_back(tree->topLevelItem(i));
            for(int j = 0; j < tree->topLevelItem(i)->childCount(); j++)
            {
                rows.push_back(tree->topLevelItem(i)->child(j));
            }
        }
        return rows;
    }

    QTreeWidgetItem* GroupRow(const QString& title) const
    {
        for(QTreeWidgetItem* row : Rows())
        {
            if(row->data(0, RowKindRole).toInt() == NODE_TYPE_GROUP && row->data(0, TitleRole).toString() == title)
            {
                return row;
            }
        }
        return nullptr;
    }

    static constexpr const char* SAVED = R"({"next_id":5,"groups":[
        {"id":1,"name":"Default","default":true,"devices":[{"name":"KERVANI B650 Internal USB","vendor":"Kervani","location":"HID: /dev/hidraw0","type":0}]},
        {"id":2,"name":"Desk","effect":"Music","devices":[{"name":"Glide","vendor":"Test","location":"L1","type":6},
                                                       {"name":"Glide","vendor":"Test","location":"L2","type":6},
                                                       {"name":"Strike","vendor":"Test","location":"L3","type":5}]},
        {"id":3,"name":"Mouse corner","devices":[]},
        {"id":4,"name":"Memory","devices":[{"name":"Vengeance RGB","vendor":"Test","location":"I2C: 0x58","type":1}]}]})";

    DashboardDevices                              devices;
    std::vector<RGBController*>                   controllers;
    std::unique_ptr<KervaniDashboard>             dashboard;
    DeviceTreeWidget*                             tree = nullptr;
};

// The seven devices of the shipped demo settings, by name and type.
inline std::vector<RGBController*> AddDemoDevices(DashboardDevices& devices)
{
    return devices.Add({ { "Demo Keyboard", DEVICE_TYPE_KEYBOARD, "Demo", "demo:keyboard", true },
                         { "Demo Motherboard", DEVICE_TYPE_MOTHERBOARD, "Demo", "demo:board", true },
                         { "Demo Graphics Card", DEVICE_TYPE_GPU, "Demo", "demo:gpu", true },
                         { "Demo Mouse", DEVICE_TYPE_MOUSE, "Demo", "demo:mouse", true },
                         { "Demo ARGB Controller", DEVICE_TYPE_LEDSTRIP, "Demo", "demo:argb", true },
                         { "Demo LED Strip", DEVICE_TYPE_LEDSTRIP, "Demo", "Demo", true },
                         { "Demo Matrix Panel", DEVICE_TYPE_LIGHT, "Demo", "demo:matrix", true } });
}
