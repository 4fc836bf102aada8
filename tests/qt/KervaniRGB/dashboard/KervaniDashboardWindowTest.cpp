/*
 * Runs a whole KervaniWindow through two device scans and checks that the saved groups are rebuilt
 * on the new device objects each time. Each scan calls OnResourceUpdated(0), swaps the device
 * list, calls OnResourceUpdated(2) and then applies the list. Between scans a group is added,
 * which must survive the next one.
 */
#include <gtest/gtest.h>

#include "DashboardFixture.h"
#include "WindowFixture.h"

namespace
{

// Both strips share a name and differ only in location, so a match by name alone could swap them.
// "New" is not listed and must land in the default group.
const char* const SAVED_GROUPS =
    R"({"groups":[{"id":1,"name":"默认","default":true,"devices":[{"name":"Strip","location":"L1"}]},)"
    R"({"id":4,"name":"Desk","effect":"Static","devices":[{"name":"Strip","location":"L2"},{"name":"Fan"}]}]})";

} // namespace

TEST(KervaniDashboardWindow, SavedGroupsComeBackAfterEachScan)
{
    QtTestApp();
    QString escaped = QString::fromUtf8(SAVED_GROUPS);
    // The groups are stored as text inside a JSON string, so their quotes need escaping before
    // they are embedded.
    escaped.replace("\"", "\\\"");
    WindowTestServices setup((R"({"Kervani": {"layout": "kervani", "device_groups": ")" + escaped + R"("}})").toStdString());
    const KervaniWindowServices& services = setup.services;
    std::vector<RGBController*>& scanned  = setup.scanned;
    DashboardDevices             devices;

    KervaniWindow window(nullptr, services);
    auto*         dashboard = window.findChild<KervaniDashboard*>("dashboard");
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(window.CurrentSettings().device_groups, QString::fromUtf8(SAVED_GROUPS)) << "kept until the first scan";

    // Every scan brings new device objects for the same hardware.
    auto scan = [&]() {
        window.OnResourceUpdated(0);
        EXPECT_TRUE(window.CurrentSettings().device_groups.contains("\"name\":\"Fan\""))
            << "a save during the scan keeps the devices";
        // The order differs from the saved one on purpose: index 1 is the strip at L2.
        scanned = devices.Add({ { "Fan", DEVICE_TYPE_COOLER }, { "Strip", DEVICE_TYPE_LEDSTRIP, "Test", "L2" },
                                { "Strip", DEVICE_TYPE_LEDSTRIP, "Test", "L1" }, { "New" } });
        // The groups are rebuilt once detection has completed.
        window.OnResourceUpdated(2);
        window.ApplyDeviceList();
    };
    scan();
    EXPECT_EQ(ModelSummary(dashboard->GroupModel()), "1:默认*[Strip,New] 4:Desk[Strip,Fan]");
    EXPECT_EQ(dashboard->GroupModel()[1].children[0].controller, scanned[1]) << "matched by location";

    dashboard->AddDeviceGroup();
    scan();
    EXPECT_EQ(ModelSummary(dashboard->GroupModel()), "1:默认*[Strip,New] 4:Desk[Strip,Fan] 5:灯效组 5[]");
    // Scanned now holds the second scan's objects, so a pointer kept from the first scan would
    // fail here.
    EXPECT_EQ(dashboard->GroupModel()[1].children[1].controller, scanned[0]);
    EXPECT_TRUE(window.CurrentSettings().device_groups.contains("\"name\":\"灯效组 5\""));
}
