#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"
#include "KervaniLanguage.h"
#include "QtTestApp.h"
#include "../KervaniTestDevice.h"

// A recording device at a location, with a Static and a Direct mode.
inline std::unique_ptr<RecordingDevice> RailDevice(const std::string& name, uint32_t type, const std::string& location,
                                                   const std::string& vendor = "Test")
{
    auto device      = std::make_unique<RecordingDevice>(name, type, std::vector<TestMode>{ { "Static" }, DirectMode() }, 4, vendor);
    device->location = location;
    return device;
}

// The brand's board, two mice of one name, a keyboard and a memory module.
inline std::vector<std::unique_ptr<RecordingDevice>> RailDevices()
{
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    devices.push_back(RailDevice("KERVANI B650 Internal USB", DEVICE_TYPE_MOTHERBOARD, "HID: /dev/hidraw0", "Kervani"));
    devices.push_back(RailDevice("Glide", DEVICE_TYPE_MOUSE, "L1"));
    devices.push_back(RailDevice("Glide", DEVICE_TYPE_MOUSE, "L2"));
    devices.push_back(RailDevice("Strike", DEVICE_TYPE_KEYBOARD, "L3"));
    devices.push_back(RailDevice("Vengeance RGB", DEVICE_TYPE_DRAM, "I2C: 0x58"));
    return devices;
}

// Hands the devices and the saved groups to a dashboard: every device is on but the keyboard.
inline void ShowRailDevices(KervaniDashboard* dashboard, const std::vector<RGBController*>& controllers, const char* saved)
{
    dashboard->SetSavedDeviceGroups(QString::fromUtf8(saved));
    dashboard->SetDeviceList(controllers);
    dashboard->RestoreDeviceGroups();
    dashboard->SetEnabledControllers({ controllers[0], controllers[1], controllers[2], controllers[4] });
    SpinUntil([]() { return false; }, 30);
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
        devices = RailDevices();
        for(const auto& device : devices)
        {
            controllers.push_back(device.get());
        }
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

    std::vector<std::unique_ptr<RecordingDevice>> devices;
    std::vector<RGBController*>                   controllers;
    std::unique_ptr<KervaniDashboard>             dashboard;
    DeviceTreeWidget*                             tree = nullptr;
};
