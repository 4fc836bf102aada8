#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "DashboardFixture.h"
#include "KervaniCanvasWidget.h"
#include "LedGroupPanelProbe.h"
#include "LedGroupProbe.h"
#include "tests/qt/KervaniRGB/dashboard/canvas/CanvasProbe.h"

namespace
{

QJsonObject Device(const char* name, const char* location)
{
    return QJsonObject{ { "name", name }, { "vendor", "Test" }, { "location", location } };
}

QJsonObject Range(int start, int end, bool applied = false)
{
    return QJsonObject{ { "start", start }, { "end", end }, { "applied", applied } };
}

// Four devices of 4 LEDs: A in the default group, B and C in "Left" (two LED
// groups, the second selected, a canvas layout), D in "Right" whose only LED
// group is the unapplied one over its whole chain.
struct ScopeFixture : DashboardTestEnv
{
    ScopeFixture()
    {
        list = devices.Add({ { "A", DEVICE_TYPE_LEDSTRIP, "Test", "LA" },
                             { "B", DEVICE_TYPE_LEDSTRIP, "Test", "LB" },
                             { "C", DEVICE_TYPE_LEDSTRIP, "Test", "LC" },
                             { "D", DEVICE_TYPE_LEDSTRIP, "Test", "LD" } });
        left_canvas = LayoutText(false, 20, 10, { { 0, 1, 3 } });
        const QJsonArray groups{
            QJsonObject{ { "id", 1 }, { "name", "Default" }, { "default", true }, { "devices", QJsonArray{ Device("A", "LA") } } },
            QJsonObject{ { "id", 2 },
                         { "name", "Left" },
                         { "devices", QJsonArray{ Device("B", "LB"), Device("C", "LC") } },
                         { "led_groups", QJsonArray{ Range(1, 2), Range(5, 8, true) } },
                         { "selected_led_group", 1 },
                         { "canvas", left_canvas } },
            QJsonObject{ { "id", 3 },
                         { "name", "Right" },
                         { "devices", QJsonArray{ Device("D", "LD") } },
                         { "led_groups", QJsonArray{ Range(1, 4) } },
                         { "selected_led_group", 0 } },
        };
        dashboard.SetSavedDeviceGroups(
            QString::fromUtf8(QJsonDocument(QJsonObject{ { "next_id", 4 }, { "groups", groups } }).toJson()));
        dashboard.SetDeviceList(list);
        dashboard.RestoreDeviceGroups();
        dashboard.SetEnabledControllers(list);
        ProcessPendingEvents();
    }

    std::vector<int> Starts()
    {
        std::vector<int> starts;
        for(const LedGroup& group : LedGroupProbe::Live(dashboard).groups)
        {
            starts.push_back(group.start);
        }
        return starts;
    }
    int Selected() { return LedGroupProbe::Live(dashboard).selected; }

    DashboardDevices            devices;
    std::vector<RGBController*> list;
    QString                     left_canvas;
    KervaniDashboard            dashboard;
};

} // namespace

TEST(LedGroupScope, EachGroupGetsItsOwnSetBackAndTheDeviceItsLatest)
{
    ScopeFixture f;
    KervaniDashboard& d = f.dashboard;
    LedGroupProbe::Live(d).groups   = { AppliedGroup(1, 2, "Static") };
    LedGroupProbe::Live(d).selected = 0;

    ASSERT_TRUE(d.SelectGroupById(2));
    EXPECT_EQ(LedGroupProbe::BoundId(d), 2);
    EXPECT_EQ(LedGroupProbe::Members(d), (std::vector<RGBController*>{ f.list[1], f.list[2] }));
    EXPECT_EQ(LedGroupProbe::Offsets(d), (QList<int>{ 0, 4 }));
    EXPECT_EQ(LedGroupProbe::Total(d), 8);
    EXPECT_EQ(f.Starts(), (std::vector<int>{ 1, 5 }));
    EXPECT_EQ(f.Selected(), 1);
    EXPECT_EQ(LedGroupProbe::PendingCanvas(d), f.left_canvas);
    EXPECT_EQ(LedGroupPanelProbe::Cards(d).size(), 2u) << "the panel shows the group's set";
    EXPECT_EQ(LedGroupPanelProbe::Selection(d)->text(), QStringLiteral("已选择：组 2（5–8）"));

    // The canvas takes Left's layout; the set is edited.
    d.ApplyCanvasConfig();
    const QString left_layout = d.CanvasWidget()->SaveLayout();
    LedGroupProbe::Live(d).groups.append(AppliedGroup(3, 4, "Rainbow"));
    LedGroupProbe::Live(d).selected = 2;

    ASSERT_TRUE(d.SelectGroupById(3));
    EXPECT_EQ(f.Starts(), std::vector<int>{}) << "one unapplied group over the whole chain loads as empty";
    EXPECT_EQ(f.Selected(), -1);
    EXPECT_EQ(LedGroupProbe::PendingCanvas(d), QString());

    ASSERT_TRUE(d.SelectGroupById(2));
    EXPECT_EQ(f.Starts(), (std::vector<int>{ 1, 5, 3 }));
    EXPECT_EQ(f.Selected(), 2);
    EXPECT_EQ(LedGroupProbe::PendingCanvas(d), left_layout);

    ASSERT_TRUE(d.SelectGroupById(3));
    EXPECT_EQ(LedGroupProbe::PendingCanvas(d), QString()) << "Right never showed Left's layout, so it keeps none";

    // Back on a device: its set as it was when the first group was chosen.
    ASSERT_TRUE(d.SelectDevicesByLocation({ "LA" }));
    EXPECT_EQ(LedGroupProbe::BoundId(d), -1);
    EXPECT_TRUE(LedGroupProbe::Members(d).empty());
    EXPECT_EQ(f.Starts(), std::vector<int>{ 1 });
    EXPECT_EQ(f.Selected(), 0);
    EXPECT_EQ(LedGroupPanelProbe::Cards(d).size(), 1u) << "and the device's set once back";

    // A later device set is the one that comes back next time.
    LedGroupProbe::Live(d).groups = { AppliedGroup(2, 3, "Static"), AppliedGroup(4, 4, "Static") };
    LedGroupProbe::Live(d).selected = 1;
    ASSERT_TRUE(d.SelectGroupById(2));
    EXPECT_EQ(f.Starts(), (std::vector<int>{ 1, 5, 3 }));
    ASSERT_TRUE(d.SelectDevicesByLocation({ "LA" }));
    EXPECT_EQ(f.Starts(), (std::vector<int>{ 2, 4 }));
    EXPECT_EQ(f.Selected(), 1);
}

TEST(LedGroupScope, TheBoundGroupsSetAndSelectionAreSaved)
{
    ScopeFixture f;
    KervaniDashboard& d = f.dashboard;
    ASSERT_TRUE(d.SelectGroupById(2));
    LedGroupProbe::Live(d).selected = 0;
    const QJsonArray groups = QJsonDocument::fromJson(d.DeviceGroupsJson().toUtf8()).object()["groups"].toArray();
    QJsonObject      left;
    for(const QJsonValue& group : groups)
    {
        if(group.toObject()["id"].toInt() == 2)
        {
            left = group.toObject();
        }
    }
    EXPECT_EQ(left["selected_led_group"].toInt(-9), 0);
    EXPECT_EQ(left["led_groups"].toArray().size(), 2);
}
