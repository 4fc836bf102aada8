/*
 * Opens the dashboard's information page and checks its rows and power button for no device, one
 * device and a whole group. The page is rebuilt when the selection, the enabled devices or the
 * theme changes, so the helpers look its widgets up again each time. A click on the power button
 * only emits a request signal; the tests play the window's part and answer with
 * SetEnabledControllers. After a change they call DeleteReplaced, so that the discarded widgets
 * are gone before the new ones are read.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "DashboardFixture.h"
#include "KervaniBridge.h"
#include "KervaniDeviceRail.h"

namespace
{

class KervaniDeviceInfoPageTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    QWidget* Page() { return dashboard.findChild<QWidget*>("infoPage"); }

    void OpenPage()
    {
        if(QPushButton* button = ButtonWithText(&dashboard, "信息"))
        {
            button->click();
        }
        ProcessPendingEvents();
        // Replaced widgets remain children of the page until their posted deletion runs, and
        // findChildren would return old and new rows together.
        DeleteReplaced();
    }

    // "title=value" of every detail row, in order.
    QStringList Rows()
    {
        QStringList rows;
        // Only direct children count as rows, so a card of the same name nested deeper is not
        // mistaken for one.
        for(QFrame* card : Page()->findChildren<QFrame*>("summaryCard", Qt::FindDirectChildrenOnly))
        {
            const QList<QLabel*> labels = card->findChildren<QLabel*>();
            rows.append(labels.value(0)->text() + "=" + labels.value(1)->text());
        }
        return rows;
    }

    QPushButton* Power() { return Page()->findChild<QPushButton*>("primaryButton"); }

    // The power mark of the device's rail row.
    QVariant RailPower(RGBController* controller)
    {
        QTreeWidget* tree = dashboard.findChild<QTreeWidget*>();
        for(QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        {
            if(IsDeviceRow(*it) && RowController(*it) == controller)
            {
                return (*it)->data(0, PowerRole);
            }
        }
        // An invalid variant stands for a device without a rail row; toBool() turns it into false.
        return {};
    }

    // Runs the deletions a rebuild posted.
    static void DeleteReplaced() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared before the dashboard, so the devices are destroyed after it and it never outlives
    // the controllers it points to.
    DashboardDevices devices;
    KervaniDashboard dashboard;
};

TEST_F(KervaniDeviceInfoPageTest, WithoutADeviceOnlyTheHintShows)
{
    OpenPage();
    // Exactly one label means that neither a title nor empty detail rows were built next to the
    // hint.
    ASSERT_EQ(Page()->findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(Page()->findChild<QLabel*>("muted")->text(), "选择设备后显示信息");
    EXPECT_EQ(Power(), nullptr);
}

TEST_F(KervaniDeviceInfoPageTest, RowsAndPowerButtonFollowTheFocusedDevice)
{
    std::vector<RGBController*> list = devices.Add({ { .name = "Strip", .vendor = "Maker", .location = "HID: /dev/hidraw3" } });
    auto*                       strip = static_cast<RecordingDevice*>(list.front());
    strip->description                = "ARGB strip";
    strip->version                    = "1.2";
    // 60 LEDs in 3 zones; no serial.
    strip->zones.resize(3, strip->zones.front());
    for(zone& z : strip->zones)
    {
        z.leds_count = 20;
    }
    strip->leds.resize(60);
    // Called after the LED list has its final size, so that the colour buffer is set up to match
    // it.
    strip->SetupColors();
    dashboard.SetDeviceList(list);
    dashboard.SetSavedDeviceGroups(QStringLiteral(
        R"({"next_id":2,"groups":[{"id":1,"name":"Default","default":true,"devices":[)"
        R"({"name":"Strip","vendor":"Maker","location":"HID: /dev/hidraw3","type":4}]}]})"));
    dashboard.RestoreDeviceGroups();
    dashboard.SetEnabledControllers(list);
    OpenPage();

    EXPECT_EQ(Page()->findChild<QLabel*>("sectionTitle")->text(), "设备信息");
    // The device has no serial number, yet its row stays with an empty value instead of being left
    // out.
    EXPECT_EQ(Rows(), QStringList({ "名称=Strip", "厂商=Maker", "类型=" + DeviceTypeLabel(DEVICE_TYPE_LEDSTRIP),
                                    "描述=ARGB strip", "固件版本=1.2", "序列号=", "位置=HID: /dev/hidraw3",
                                    "LED / 区域=60 颗 / 3 个" }));
    ASSERT_NE(Power(), nullptr);
    EXPECT_TRUE(Power()->isChecked());
    EXPECT_EQ(Power()->text(), "设备已开启 · 点击关闭");

    std::vector<std::pair<RGBController*, bool>> requests;
    QObject::connect(&dashboard, &KervaniDashboard::DevicePowerChanged,
                     [&](RGBController* controller, bool enabled) { requests.emplace_back(controller, enabled); });
    // The click has to request the opposite of the present state, and only once.
    Power()->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(list.front(), false));
    // The text and the rail wait for the window's answer; the answer rebuilds the page.
    EXPECT_EQ(Power()->text(), "设备已开启 · 点击关闭");
    EXPECT_TRUE(RailPower(list.front()).toBool());
    // An empty list is the window's answer that the device is now off.
    dashboard.SetEnabledControllers({});
    DeleteReplaced();
    EXPECT_FALSE(Power()->isChecked());
    EXPECT_EQ(Power()->text(), "设备已关闭 · 点击开启");
    // Still eight rows: the rebuild replaced the old ones and did not add to them.
    EXPECT_EQ(Rows().size(), 8);

    // A theme switch while the page shows restyles its rows for contrast.
    auto value_style = [&]() { return Page()->findChild<QFrame*>("summaryCard")->findChildren<QLabel*>().value(1)->styleSheet(); };
    EXPECT_EQ(value_style(), "color:#F5F2FA; font-size:12px;");
    dashboard.ApplyThemeStyles(true);
    DeleteReplaced();
    EXPECT_EQ(value_style(), "color:#1B2B3A; font-size:12px;");
}

// Under a group's title the page tells the group: its name, its devices, its
// totals and how many are on, and its button switches the whole group. The
// page follows the selection from a member device to its group and back.
TEST_F(KervaniDeviceInfoPageTest, AGroupShowsItsOwnFactsAndSwitchesTheGroup)
{
    std::vector<RGBController*> list = devices.Add({ { .name = "Fan", .location = "HID: /dev/hidraw1" },
                                                     { .name = "Strip", .location = "HID: /dev/hidraw2" } });
    for(RGBController* device : list)
    {
        auto* recording = static_cast<RecordingDevice*>(device);
        recording->zones.resize(2, recording->zones.front());
        // Each device has zones of 10 and 20 LEDs, so 30 in two zones. The group's row must add
        // them up to 60 in four.
        recording->zones[0].leds_count = 10;
        recording->zones[1].leds_count = 20;
        recording->leds.resize(30);
        recording->SetupColors();
    }
    dashboard.SetDeviceList(list);
    dashboard.SetSavedDeviceGroups(QStringLiteral(
        R"({"next_id":3,"groups":[{"id":1,"name":"默认","default":true,"devices":[]},)"
        R"({"id":2,"name":"Desk","devices":[{"name":"Fan","vendor":"Test","location":"HID: /dev/hidraw1","type":4},)"
        R"({"name":"Strip","vendor":"Test","location":"HID: /dev/hidraw2","type":4}]}]})"));
    dashboard.RestoreDeviceGroups();
    // Only the first of the two members is on, which gives the group its partial state of 1/2.
    dashboard.SetEnabledControllers({ list.front() });
    ASSERT_TRUE(dashboard.SelectDevicesByLocation({ "HID: /dev/hidraw1" }));
    // The page is opened on a single device first, so that the change to the group happens while
    // it is showing.
    OpenPage();
    EXPECT_EQ(Page()->findChild<QLabel*>("sectionTitle")->text(), "设备信息");

    ASSERT_TRUE(dashboard.SelectGroupById(2));
    DeleteReplaced();
    EXPECT_EQ(Page()->findChild<QLabel*>("sectionTitle")->text(), "灯效组信息");
    EXPECT_EQ(Rows(), QStringList({ "名称=Desk", "设备=" + dashboard.DeviceDisplayName(list[0]) + "\n" + dashboard.DeviceDisplayName(list[1]),
                                    "LED / 区域=60 颗 / 4 个", "电源=组内 1/2 台设备已开启" }));
    ASSERT_NE(Power(), nullptr);
    // A partly enabled group counts as not checked, so the next click turns everything on, not
    // off.
    EXPECT_FALSE(Power()->isChecked());
    EXPECT_EQ(Power()->text(), "灯效组部分开启 · 点击全部开启");

    std::vector<std::pair<std::vector<RGBController*>, bool>> requests;
    QObject::connect(&dashboard, &KervaniDashboard::GroupPowerChanged,
                     [&](std::vector<RGBController*> members, bool enabled) { requests.emplace_back(members, enabled); });
    // Guards the other signal: a group switch must arrive as one request and not as separate ones
    // per device.
    QObject::connect(&dashboard, &KervaniDashboard::DevicePowerChanged,
                     [&](RGBController*, bool) { ADD_FAILURE() << "one device switched under the group's title"; });
    Power()->click();
    ASSERT_EQ(requests.size(), 1u);
    // The request names both members, including the one that is already on.
    EXPECT_EQ(requests[0], std::make_pair(list, true));
    dashboard.SetEnabledControllers(list);
    DeleteReplaced();
    EXPECT_TRUE(Power()->isChecked());
    EXPECT_EQ(Power()->text(), "灯效组已开启 · 点击关闭");
    Power()->click();
    ASSERT_EQ(requests.size(), 2u);
    // With the whole group on, the same button now asks to switch both members off.
    EXPECT_EQ(requests[1], std::make_pair(list, false));

    ASSERT_TRUE(dashboard.SelectDevicesByLocation({ "HID: /dev/hidraw1" }));
    DeleteReplaced();
    EXPECT_EQ(Page()->findChild<QLabel*>("sectionTitle")->text(), "设备信息");
    // The first row names the device again, so the group's rows did not linger after the selection
    // moved back.
    EXPECT_EQ(Rows().value(0), "名称=Fan");
}

} // namespace
