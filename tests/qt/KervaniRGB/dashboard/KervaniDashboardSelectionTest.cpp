/*
 * Drives a real, shown dashboard widget through its device tree and checks which devices, groups
 * and titles follow from a selection, and how groups are added, renamed, deleted and combined. The
 * fixture loads three devices and two groups. Its helpers then find tree rows, click or select
 * them, and pump the event loop before the dashboard is queried. All row lookups go through the
 * shared tree pointer, so a test that builds its own dashboard has to repoint it first. Rename and
 * combine ask for a name, so the answer is prepared before the call.
 */
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include "DashboardFixture.h"
#include "KervaniDeviceRail.h"

namespace
{

class DashboardSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = devices.Add({ { "A", DEVICE_TYPE_UNKNOWN, "Test", "LA" },
                             { "B", DEVICE_TYPE_UNKNOWN, "Test", "LB" },
                             { "C", DEVICE_TYPE_UNKNOWN, "Test", "LC" } });
        a = list[0], b = list[1], c = list[2];
        LoadDesk(dashboard);
        dashboard.resize(1300, 760);
        // Click needs real row rectangles, so the window gets a size, is shown and is settled
        // before any test body runs.
        dashboard.show();
        Settle();
        tree = dashboard.findChild<DeviceTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        // Connected after loading, so the counter starts at 0 and holds only what the test itself
        // causes.
        QObject::connect(&dashboard, &KervaniDashboard::DeviceGroupsChanged, [this]() { group_changes++; });
    }

    // The default group holds A, the group "Desk" (7) holds B and C; A and C are on.
    void LoadDesk(KervaniDashboard& target) const
    {
        target.SetSavedDeviceGroups(QString::fromUtf8(
            R"({"groups":[{"id":1,"name":"默认","default":true,"devices":[{"name":"A"}]},)"
            R"({"id":7,"name":"Desk","devices":[{"name":"B"},{"name":"C"}]}]})"));
        target.SetDeviceList(list);
        target.RestoreDeviceGroups();
        target.SetEnabledControllers({ a, c });
    }

    // Makes several passes because handling one event can queue further work. It does not wait for
    // time to pass, so a timer that is not yet due stays pending.
    static void Settle()
    {
        for(int i = 0; i < 5; i++)
        {
            QApplication::processEvents();
        }
    }

    // Searches the whole tree at every depth and returns nullptr if no row matches. The row kind
    // is checked along with the id, so a row of another kind that holds the same number cannot
    // match.
    QTreeWidgetItem* GroupRow(int id) const
    {
        for(QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        {
            if((*it)->data(0, RowKindRole).toInt() == NODE_TYPE_GROUP && (*it)->data(0, GroupIdRole).toInt() == id)
            {
                return *it;
            }
        }
        return nullptr;
    }

    // The iterator has no filter and also visits hidden rows, so nullptr means the row is absent
    // from the tree, not merely out of sight.
    QTreeWidgetItem* DeviceRow(const RGBController* controller) const
    {
        for(QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        {
            if((*it)->data(0, RowKindRole).toInt() == NODE_TYPE_DEVICE && RowController(*it) == controller)
            {
                return *it;
            }
        }
        return nullptr;
    }

    // Sends a real mouse press and release, so the tree's own modifier handling is tested too. The
    // rectangle is in viewport coordinates, which is why the viewport receives the click. A row
    // inside a collapsed parent has an empty rectangle and would be missed.
    void Click(const RGBController* controller, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect rect = tree->visualItemRect(DeviceRow(controller));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, QPoint(rect.left() + 40, rect.center().y()));
        Settle();
    }

    // No events are processed between clearing and selecting, because an empty selection that is
    // left to settle falls back to the default group.
    void Select(const std::vector<QTreeWidgetItem*>& rows)
    {
        tree->clearSelection();
        for(QTreeWidgetItem* row : rows)
        {
            row->setSelected(true);
        }
        Settle();
    }

    // Members are built in this order and destroyed in reverse. The application has to exist
    // before the dashboard widget, and the devices have to outlive the dashboard, which is given
    // raw pointers to them.
    QApplication*               app = QtTestApp();
    DashboardDevices            devices;
    std::vector<RGBController*> list;
    RGBController*              a = nullptr;
    RGBController*              b = nullptr;
    RGBController*              c = nullptr;
    KervaniDashboard            dashboard;
    DeviceTreeWidget*           tree          = nullptr;
    int                         group_changes = 0;
};

using Controllers = std::vector<RGBController*>;

} // namespace

TEST_F(DashboardSelectionTest, FocusFollowsTheOrderOfCtrlClicks)
{
    Click(b);
    EXPECT_EQ(dashboard.FocusedController(), b);
    Click(a, Qt::ControlModifier);
    EXPECT_EQ(dashboard.SelectedItemCount(), 2);
    EXPECT_EQ(dashboard.FocusedController(), b) << "the first picked row leads";
    // Pick order wins over tree order here: A sits in the first group, yet B was clicked first and
    // stays in front.
    EXPECT_EQ(dashboard.UniqueTargetControllers(false), (Controllers{ b, a }));
    Click(b, Qt::ControlModifier);
    EXPECT_EQ(dashboard.FocusedController(), a) << "a Ctrl-click on a picked row drops it from the order";
    EXPECT_EQ(dashboard.UniqueTargetControllers(false), (Controllers{ a }));

    ASSERT_TRUE(dashboard.SelectGroupById(7));
    Click(c);
    EXPECT_FALSE(GroupRow(7)->isSelected()) << "a plain press on a device lets go of its group";
    EXPECT_EQ(dashboard.UniqueTargetControllers(false), (Controllers{ c }));
}

TEST_F(DashboardSelectionTest, QueriesOnTheSelection)
{
    ASSERT_TRUE(dashboard.SelectGroupById(7));
    EXPECT_EQ(dashboard.UniqueTargetControllers(false), (Controllers{ b, c }));
    // With true the selection is ignored and all three devices come back. With false only the
    // selected group's B and C do.
    EXPECT_EQ(dashboard.UniqueTargetControllers(true), (Controllers{ a, b, c }));
    EXPECT_EQ(dashboard.TargetControllers(false), (Controllers{ c })) << "only switched-on devices";
    EXPECT_EQ(dashboard.TargetControllers(true), (Controllers{ a, c }));
    EXPECT_EQ(dashboard.SelectedControllers(), (Controllers{ b, c }));
    EXPECT_EQ(dashboard.SelectedGroupId(), 7);
    EXPECT_TRUE(dashboard.OnlyGroupsSelected());
    // B is selected too, but it is off, so LB is missing, just as B is missing from
    // TargetControllers.
    EXPECT_EQ(dashboard.SelectedDeviceLocations(), QStringList{ "LC" });
    EXPECT_EQ(dashboard.SelectionTitle().toStdString(), "组「▣ Desk」");
    EXPECT_EQ(dashboard.GroupNameForController(b), "Desk");
    EXPECT_EQ(dashboard.GroupNameForController(nullptr), "");

    Select({ DeviceRow(c), GroupRow(1) });
    EXPECT_EQ(dashboard.SelectionTitle().toStdString(), "组「▣ 默认」、设备「其他设备 · C」") << "groups first";
    // C is selected only as a device row, so the result is just A, the content of the selected
    // default group.
    EXPECT_EQ(dashboard.SelectedControllers(), (Controllers{ a })) << "device rows add nothing";
    EXPECT_FALSE(dashboard.OnlyGroupsSelected());

    Select({ DeviceRow(b) });
    EXPECT_EQ(dashboard.SelectedGroupId(), 7) << "a device stands for its group";
    EXPECT_TRUE(dashboard.SelectedControllers().empty());

    // A device row outside every group, as a drop leaves it.
    QTreeWidgetItem* loose = GroupRow(7)->takeChild(1);
    // takeChild hands the row over without deleting it, and adding it here gives ownership back to
    // the tree. Index 1 was C, since Desk holds B at 0 and C at 1.
    tree->addTopLevelItem(loose);
    // The rail's delayed structure check would file the row into a group
    // before the queries below on a loaded machine.
    for(QTimer* timer : dashboard.findChildren<QTimer*>())
    {
        // The timer is recognised by its single-shot mode and 80 ms interval. If the rail's delay
        // changes, this number has to change with it, or nothing is stopped.
        if(timer->isSingleShot() && timer->interval() == 80)
        {
            timer->stop();
        }
    }
    Select({ loose });
    EXPECT_EQ(dashboard.SelectedGroupId(), -1);
    EXPECT_FALSE(dashboard.SelectDevicesByLocation({ "LC" })) << "only devices inside a group";
    // One match is enough for success: LB is found and the unknown LX is ignored.
    EXPECT_TRUE(dashboard.SelectDevicesByLocation({ "LB", "LX" }));
    EXPECT_EQ(dashboard.UniqueTargetControllers(false), (Controllers{ b }));
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:默认*[A,C] 7:Desk[B]") << "the loose device joins the default group";
}

TEST_F(DashboardSelectionTest, SelectCommandsAndTheEmptySelection)
{
    Select({ DeviceRow(a), DeviceRow(b) });
    dashboard.SelectGroupsOfSelection();
    Settle();
    EXPECT_TRUE(GroupRow(1)->isSelected());
    EXPECT_TRUE(GroupRow(7)->isSelected());
    EXPECT_EQ(dashboard.SelectedItemCount(), 2) << "children let go";

    EXPECT_FALSE(dashboard.SelectGroupById(99));
    EXPECT_FALSE(dashboard.SelectGroupById(-1));
    EXPECT_FALSE(dashboard.SelectDevicesByLocation({}));

    Select({ DeviceRow(c) });
    dashboard.SelectDefaultGroup();
    Settle();
    EXPECT_TRUE(GroupRow(1)->isSelected());

    // Makes Desk the current row without selecting it. The fallback below then shows that the
    // default group is chosen, not the row that happens to be current.
    tree->setCurrentItem(GroupRow(7), 0, QItemSelectionModel::NoUpdate);
    tree->clearSelection();
    Settle();
    EXPECT_EQ(dashboard.SelectedItemCount(), 1);
    EXPECT_TRUE(GroupRow(1)->isSelected()) << "an empty selection falls back to the default group";
    EXPECT_EQ(dashboard.UniqueTargetControllers(false), (Controllers{ a }));
}

TEST_F(DashboardSelectionTest, GroupsAreAddedRenamedAndDeleted)
{
    // The highest loaded id is 7, so new groups get 8, 9 and 10. Each new group becomes the
    // selection and takes its id into its name.
    for(int id : { 8, 9, 10 })
    {
        dashboard.AddDeviceGroup();
        EXPECT_EQ(dashboard.SelectedGroupId(), id);
        EXPECT_EQ(GroupRow(id)->text(0), QStringLiteral("▣ 灯效组 %1").arg(id));
    }
    EXPECT_EQ(group_changes, 3);

    struct Rename
    {
        int         id;
        const char* answer;
        bool        accept;
        const char* name;
    };
    // The rows build on each other: the cancelled and the blank answer must both keep "Study" from
    // the first row.
    const Rename renames[] = {
        { 7, "  Study  ", true, "Study" },
        { 7, "Other", false, "Study" },
        { 7, "   ", true, "Study" },
        { 1, "Home", true, "Home" },
    };
    int changes = group_changes;
    for(const Rename& r : renames)
    {
        AnswerInputDialog(QString::fromUtf8(r.answer), r.accept);
        dashboard.RenameDeviceGroup(r.id);
        // Only an accepted answer that is not blank after trimming may emit the signal. That holds
        // for the first and last row, so the count goes from 3 to 5.
        changes += (r.accept && QString::fromUtf8(r.answer).trimmed() != "") ? 1 : 0;
        EXPECT_EQ(FindGroupNode(dashboard.GroupModel(), r.id)->name, r.name)
            << r.answer;
        EXPECT_EQ(group_changes, changes) << r.answer;
    }
    EXPECT_TRUE(dashboard.GroupModel().front().is_default) << "a renamed default group stays default";

    dashboard.DeleteDeviceGroup(1);
    dashboard.DeleteDeviceGroup(42);
    EXPECT_EQ(group_changes, changes) << "the default group and unknown ids are not deleted";
    dashboard.DeleteDeviceGroup(7);
    // Deleting Desk moves B and C into the default group behind A, and emits one signal for the
    // whole step.
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:Home*[A,B,C] 8:灯效组 8[] 9:灯效组 9[] 10:灯效组 10[]");
    EXPECT_EQ(group_changes, changes + 1);
}

// A group combined from devices keeps each device's power (A and C on, B
// off): the combine switches nothing, and the new group's pill says what its
// devices have. A new group without devices reads on until a status refresh
// counts it: a refresh reads a group without devices as off.
TEST_F(DashboardSelectionTest, ACombinedGroupKeepsItsDevicesPower)
{
    struct Case
    {
        const char*              label;
        std::vector<const char*> rows;
        bool                     on;
        bool                     partly;
    };
    const Case cases[] = {
        { "a device that is on", { "A" }, true, false },
        { "a device that is off", { "B" }, false, false },
        { "a group partly on", { "g7" }, false, true },
        { "devices all on", { "A", "C" }, true, false },
    };
    // Combining changes the groups, so each case gets a new dashboard. The fixture's tree pointer
    // is moved to it so that the row helpers search the right tree.
    for(const Case& t : cases)
    {
        SCOPED_TRACE(t.label);
        KervaniDashboard fresh;
        LoadDesk(fresh);
        fresh.show();
        Settle();
        tree = fresh.findChild<DeviceTreeWidget*>();
        int power_requests = 0;
        // Connected after LoadDesk, so power signals from switching A and C on during loading are
        // not counted.
        QObject::connect(&fresh, &KervaniDashboard::GroupPowerChanged, [&power_requests]() { power_requests++; });
        std::vector<QTreeWidgetItem*> rows;
        for(const char* name : t.rows)
        {
            // "g7" is read as the group with id 7, and a plain letter as the device of that name.
            rows.push_back(name[0] == 'g' ? GroupRow(std::atoi(name + 1)) : DeviceRow(name[0] == 'A' ? a : name[0] == 'B' ? b : c));
        }
        Select(rows);
        AnswerInputDialog(QStringLiteral("Combo"), true);
        fresh.GroupSelectedDevices();
        Settle();
        EXPECT_EQ(power_requests, 0);
        QTreeWidgetItem* combined = GroupRow(8);
        ASSERT_NE(combined, nullptr);
        // For "g7", B is off and C is on, so the pill is not on but partly on. For "A" with "C"
        // both are on, so it is on and not partly.
        EXPECT_EQ(combined->data(0, PowerRole).toBool(), t.on);
        EXPECT_EQ(combined->data(0, PartialPowerRole).toBool(), t.partly);
    }

    // The last case's dashboard is gone by now, so the pointer has to return to the fixture's own
    // tree before the helpers are used again.
    tree = dashboard.findChild<DeviceTreeWidget*>();
    dashboard.AddDeviceGroup();
    const int id = dashboard.SelectedGroupId();
    ASSERT_NE(GroupRow(id), nullptr);
    EXPECT_TRUE(GroupRow(id)->data(0, PowerRole).toBool());
    EXPECT_FALSE(GroupRow(id)->data(0, PartialPowerRole).toBool());
    dashboard.UpdateDeviceTreeStatus();
    EXPECT_FALSE(GroupRow(id)->data(0, PowerRole).toBool());
    EXPECT_FALSE(GroupRow(id)->data(0, PartialPowerRole).toBool());
}

TEST_F(DashboardSelectionTest, SelectedRowsCombineIntoANewGroup)
{
    struct Case
    {
        const char*                   label;
        std::vector<const char*>      rows; // "g<id>" or a device name
        const char*                   answer;
        bool                          accept;
        const char*                   search;
        std::string                   model;
    };
    const std::string UNCHANGED = "1:默认*[A] 7:Desk[B,C] 5:Empty[]";
    // The new group gets id 8, one above the highest. A selected group disappears once its devices
    // move, but taking A as a device row leaves the default group in place, empty. Selecting the
    // default group itself removes it, so a replacement with id 9 is added in front. With the
    // search "desk" no device row of the group shows and nothing changes, while "b" shows B and
    // hides C, and both move.
    const Case        cases[]   = {
        { "cancelled", { "g7", "A" }, "X", false, "", UNCHANGED },
        { "blank name", { "g7", "A" }, "  ", true, "", UNCHANGED },
        { "a group and a device", { "g7", "A" }, " Combo ", true, "", "1:默认*[] 5:Empty[] 8:Combo[B,C,A]" },
        { "a device with its own group counts once", { "g7", "B" }, "Pair", true, "", "1:默认*[A] 5:Empty[] 8:Pair[B,C]" },
        { "the default group goes and a new one is put first", { "g1" }, "All", true, "",
          "9:默认*[] 7:Desk[B,C] 5:Empty[] 8:All[A]" },
        { "an empty group alone", { "g5" }, "None", true, "", UNCHANGED },
        { "a group whose devices the search hides", { "g7" }, "None", true, "desk", UNCHANGED },
        { "a searched group takes its hidden devices along", { "g7" }, "Found", true, "b",
          "1:默认*[A] 5:Empty[] 8:Found[B,C]" },
    };
    for(const Case& t : cases)
    {
        KervaniDashboard fresh;
        fresh.SetSavedDeviceGroups(QString::fromUtf8(
            R"({"groups":[{"id":1,"name":"默认","default":true,"devices":[{"name":"A"}]},)"
            R"({"id":7,"name":"Desk","devices":[{"name":"B"},{"name":"C"}]},{"id":5,"name":"Empty"}]})"));
        fresh.SetDeviceList(list);
        fresh.RestoreDeviceGroups();
        fresh.show();
        Settle();
        tree = fresh.findChild<DeviceTreeWidget*>();
        fresh.findChild<QLineEdit*>(QStringLiteral("searchEdit"))->setText(QString::fromUtf8(t.search));
        Settle();
        // Counted after the search has settled, because filtering can itself change the number of
        // rows.
        const int rail_rows = tree->topLevelItemCount();
        // Only the "b" case gets as far as the last test. It makes sure the filter really removed
        // C, as otherwise the case would prove nothing about hidden devices.
        ASSERT_TRUE(t.search[0] == '\0' || t.search[0] == 'd' || DeviceRow(c) == nullptr) << t.label;
        // Rows are looked up only now because the search takes rows out of the tree.
        std::vector<QTreeWidgetItem*> rows;
        for(const char* name : t.rows)
        {
            rows.push_back(name[0] == 'g' ? GroupRow(std::atoi(name + 1)) : DeviceRow(name[0] == 'A' ? a : name[0] == 'B' ? b : c));
        }
        Select(rows);
        AnswerInputDialog(QString::fromUtf8(t.answer), t.accept);
        fresh.GroupSelectedDevices();
        EXPECT_EQ(ModelSummary(fresh.GroupModel()), t.model) << t.label;
        if(t.model == UNCHANGED)
        {
            // A refused combine must not leave an extra group row in the rail either.
            EXPECT_EQ(tree->topLevelItemCount(), rail_rows) << t.label;
        }
    }
}
