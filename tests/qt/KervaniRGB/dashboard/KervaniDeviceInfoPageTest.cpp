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
        DeleteReplaced();
    }

    // "title=value" of every detail row, in order.
    QStringList Rows()
    {
        QStringList rows;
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
        return {};
    }

    // Runs the deletions a rebuild posted.
    static void DeleteReplaced() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    DashboardDevices devices;
    KervaniDashboard dashboard;
};

TEST_F(KervaniDeviceInfoPageTest, WithoutADeviceOnlyTheHintShows)
{
    OpenPage();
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
    strip->SetupColors();
    dashboard.SetDeviceList(list);
    dashboard.SetSavedDeviceGroups(QStringLiteral(
        R"({"next_id":2,"groups":[{"id":1,"name":"Default","default":true,"devices":[)"
        R"({"name":"Strip","vendor":"Maker","location":"HID: /dev/hidraw3","type":4}]}]})"));
    dashboard.RestoreDeviceGroups();
    dashboard.SetEnabledControllers(list);
    OpenPage();

    EXPECT_EQ(Page()->findChild<QLabel*>("sectionTitle")->text(), "设备信息");
    EXPECT_EQ(Rows(), QStringList({ "名称=Strip", "厂商=Maker", "类型=" + DeviceTypeLabel(DEVICE_TYPE_LEDSTRIP),
                                    "描述=ARGB strip", "固件版本=1.2", "序列号=", "位置=HID: /dev/hidraw3",
                                    "LED / 区域=60 颗 / 3 个" }));
    ASSERT_NE(Power(), nullptr);
    EXPECT_TRUE(Power()->isChecked());
    EXPECT_EQ(Power()->text(), "设备已开启 · 点击关闭");

    std::vector<std::pair<RGBController*, bool>> requests;
    QObject::connect(&dashboard, &KervaniDashboard::DevicePowerChanged,
                     [&](RGBController* controller, bool enabled) { requests.emplace_back(controller, enabled); });
    Power()->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(list.front(), false));
    // The text and the rail wait for the window's answer; the answer rebuilds the page.
    EXPECT_EQ(Power()->text(), "设备已开启 · 点击关闭");
    EXPECT_TRUE(RailPower(list.front()).toBool());
    dashboard.SetEnabledControllers({});
    DeleteReplaced();
    EXPECT_FALSE(Power()->isChecked());
    EXPECT_EQ(Power()->text(), "设备已关闭 · 点击开启");
    EXPECT_EQ(Rows().size(), 8);

    // A theme switch while the page shows restyles its rows for contrast.
    auto value_style = [&]() { return Page()->findChild<QFrame*>("summaryCard")->findChildren<QLabel*>().value(1)->styleSheet(); };
    EXPECT_EQ(value_style(), "color:#F5F2FA; font-size:12px;");
    dashboard.ApplyThemeStyles(true);
    DeleteReplaced();
    EXPECT_EQ(value_style(), "color:#1B2B3A; font-size:12px;");
}

} // namespace
