/*
 * Checks the dashboard's device rail: the data each row carries, its icon, the search filter,
 * rebuilding and clicks. Four of the tests start from a fresh RailFixture, whose rows run in a
 * fixed order: the default group with a board, Desk with two mice and a keyboard, the empty Mouse
 * corner, then Memory with one module. Row numbers such as 3 or 5 and controller numbers 1 to 3
 * rely on that order, so a change to the fixture has to be carried into the tables here. The icon
 * test builds its own dashboards, and the click-area test works on a plain rectangle.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

#include "DeviceTreeCardDelegate.h"
#include "LogRecorder.h"
#include "RailFixture.h"

namespace
{

// Joins title and suffix so that twin devices can be told apart, as in "Glide #1" and "Glide #2".
// The row's text(0) would not do, since it also carries the group mark or the status line.
QString RowTitle(const QTreeWidgetItem* row)
{
    return row->data(0, TitleRole).toString() + row->data(0, DuplicateSuffixRole).toString();
}

TEST(KervaniDeviceRailTest, RowsCarryTheirRolesAndTexts)
{
    RailFixture rail;
    // The tooltip gives the full name, which the card may cut.
    const QString on  = QStringLiteral("\n点击右侧开关关闭此设备");
    const QString off = QStringLiteral("\n点击右侧开关开启此设备");
    const QString controlled = QStringLiteral("音乐律动 · 由组控制");
    const struct
    {
        int     kind;
        QString text;
        QString title;
        QString suffix;
        // For a group the status is found in this role alone; a device also repeats it as the
        // second line of its text.
        QString status;
        // A group counts as on only when no device in it is off, so Desk is false here with two of
        // three on.
        bool    power;
        // Groups have no device type and carry -1, because 0 is a real type: the board's.
        int     type;
        QString tooltip;
    } expected[] = {
        { 1, "▣ 默认", "默认", "", "未应用", true, -1, "" },
        { 0, "主板 · B650\n静态", "主板 · B650", "", "静态", true, 0, "主板 · B650" + on },
        { 1, "▣ Desk", "Desk", "", "音乐律动", false, -1, "" },
        { 0, "鼠标 · Glide #1\n" + controlled, "鼠标 · Glide", " #1", controlled, true, 6, "鼠标 · Glide #1" + on },
        { 0, "鼠标 · Glide #2\n" + controlled, "鼠标 · Glide", " #2", controlled, true, 6, "鼠标 · Glide #2" + on },
        { 0, "键盘 · Strike\n" + controlled, "键盘 · Strike", "", controlled, false, 5, "键盘 · Strike" + off },
        { 1, "▣ Mouse corner", "Mouse corner", "", "未应用", true, -1, "" }, // no device: on
        { 1, "▣ Memory", "Memory", "", "未应用", true, -1, "" },
        { 0, "内存 · Vengeance RGB\n静态", "内存 · Vengeance RGB", "", "静态", true, 1, "内存 · Vengeance RGB" + on },
    };
    const std::vector<QTreeWidgetItem*> rows = rail.Rows();
    // Stops the test on a wrong row count, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(rows.size(), std::size(expected));
    for(std::size_t i = 0; i < rows.size(); i++)
    {
        const QTreeWidgetItem* row = rows[i];
        const auto&            want = expected[i];
        SCOPED_TRACE(want.text.toStdString());
        EXPECT_EQ(row->data(0, RowKindRole).toInt(), want.kind);
        EXPECT_EQ(row->text(0), want.text);
        EXPECT_EQ(row->data(0, TitleRole).toString(), want.title);
        EXPECT_EQ(row->data(0, DuplicateSuffixRole).toString(), want.suffix);
        EXPECT_EQ(row->data(0, StatusRole).toString(), want.status);
        EXPECT_EQ(row->data(0, PowerRole).toBool(), want.power);
        EXPECT_EQ(row->data(0, DeviceTypeRole).toInt(), want.type);
        EXPECT_EQ(row->toolTip(0), want.tooltip);
        EXPECT_EQ(row->sizeHint(0).height(), 50);
        if(want.kind == NODE_TYPE_DEVICE)
        {
            // The key leaves out the duplicate suffix: both mice have the same lower-case key,
            // without "#1" or "#2".
            EXPECT_EQ(row->data(0, SearchKeyRole).toString(), want.title.toLower());
            EXPECT_EQ(row->flags(), DEVICE_ROW_FLAGS);
        }
        else
        {
            EXPECT_EQ(row->flags(), GROUP_ROW_FLAGS);
            EXPECT_TRUE(row->font(0).bold());
        }
    }
    EXPECT_TRUE(rows[0]->data(0, DefaultGroupRole).toBool());
    EXPECT_FALSE(rows[2]->data(0, DefaultGroupRole).toBool());
    // The effect role keeps the untranslated name, while the status role of the same row holds the
    // translated label.
    EXPECT_EQ(rows[2]->data(0, EffectRole).toString(), "Music");
    const std::pair<std::size_t, DeviceIconKind> icons[] = {
        { 0, DeviceIconKind::Folder }, { 1, DeviceIconKind::Board }, { 3, DeviceIconKind::Generic }, { 8, DeviceIconKind::Memory }
    };
    for(const auto& [index, kind] : icons)
    {
        EXPECT_EQ(rows[index]->data(0, IconKindRole).toInt(), static_cast<int>(kind)) << index;
    }
    // Desk has two of its three devices on; the empty group counts as on.
    EXPECT_TRUE(rows[2]->data(0, PartialPowerRole).toBool());
    EXPECT_FALSE(rows[0]->data(0, PartialPowerRole).toBool());
    EXPECT_FALSE(rows[6]->data(0, PartialPowerRole).toBool());
    // The heading counts devices, not rows: nine rows, of which four are groups, leave 5.
    EXPECT_EQ(rail.dashboard->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), "设备 5");
}

// A row's icon follows the name it shows: the brand's prefix is not part of it.
TEST(KervaniDeviceRailTest, IconFollowsTheShownName)
{
    // No RailFixture is used here, so the application and the translator have to be set up before
    // the first widget.
    QtTestApp();
    InstallDictionaryTranslator(QStringLiteral("zh"));
    // The second case is an LED strip by type and still gets the board icon, so the type alone
    // does not decide. The first case keeps the memory icon with the brand in front of its name,
    // as does the unbranded stick.
    const struct
    {
        DeviceSpec     device;
        DeviceIconKind kind;
    } cases[] = {
        { { "KERVANI DRAM Stick", DEVICE_TYPE_DRAM, "Kervani", "I2C: 0x51" }, DeviceIconKind::Memory },
        { { "KERVANI B650 Internal USB", DEVICE_TYPE_LEDSTRIP, "Kervani", "HID: /dev/hidraw0" }, DeviceIconKind::Board },
        { { "Stick", DEVICE_TYPE_DRAM, "Test", "I2C: 0x52" }, DeviceIconKind::Memory },
        { { "Glide", DEVICE_TYPE_MOUSE, "Test", "L1" }, DeviceIconKind::Generic },
    };
    for(const auto& c : cases)
    {
        // Declared before the dashboard and so destroyed after it, which keeps the devices there
        // for as long as the dashboard lives.
        DashboardDevices devices;
        const std::vector<RGBController*> added = devices.Add({ c.device });
        KervaniDashboard dashboard;
        dashboard.SetDeviceList(added);
        dashboard.RestoreDeviceGroups();
        ProcessPendingEvents();
        QTreeWidgetItem* row = nullptr;
        // The iterator also visits group rows, so the loop runs on to the first device row; with
        // one device per case that is the right one.
        for(QTreeWidgetItemIterator it(dashboard.findChild<DeviceTreeWidget*>()); *it != nullptr && row == nullptr; ++it)
        {
            row = IsDeviceRow(*it) ? *it : nullptr;
        }
        ASSERT_NE(row, nullptr) << c.device.name;
        EXPECT_EQ(row->data(0, IconKindRole).toInt(), static_cast<int>(c.kind))
            << c.device.name << " shown as " << row->data(0, TitleRole).toString().toStdString();
    }
}

TEST(KervaniDeviceRailTest, SearchHidesGroupsWithoutAMatch)
{
    RailFixture rail;
    auto*       search = rail.dashboard->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
    const struct
    {
        const char*          filter;
        std::vector<QString> titles;
    } cases[] = {
        // An empty group whose name holds the text stays; the others go.
        { "mouse", { "Mouse corner" } },
        { "  GLIDE ", { "Desk", "鼠标 · Glide #1", "鼠标 · Glide #2" } },
        // The label line matches as well as the title.
        { "静态", { "默认", "主板 · B650", "Memory", "内存 · Vengeance RGB" } },
        // A group's name shows the group even when none of its devices match.
        { "desk", { "Desk" } },
        { "", { "默认", "主板 · B650", "Desk", "鼠标 · Glide #1", "鼠标 · Glide #2", "键盘 · Strike", "Mouse corner", "Memory",
                "内存 · Vengeance RGB" } },
    };
    for(const auto& c : cases)
    {
        // Each text replaces the last one on the same rail, so the final empty filter also proves
        // that hidden rows come back. "  GLIDE " shows that outer spaces and case are ignored, and
        // that a matching device keeps its group visible.
        search->setText(QString::fromUtf8(c.filter));
        std::vector<QString> titles;
        for(QTreeWidgetItem* row : rail.Rows())
        {
            titles.push_back(RowTitle(row));
        }
        EXPECT_EQ(titles, c.titles) << c.filter;
    }
}

// A rebuild inserts rows, and a slot on that signal may ask for another rebuild while the first is
// half done. The second request has to wait until the first has ended and then run once.
TEST(KervaniDeviceRailTest, RebuildAskedForDuringARebuildRunsOnceMoreAfterIt)
{
    RailFixture rail;
    QTreeWidgetItem* desk = rail.GroupRow(QStringLiteral("Desk"));
    ASSERT_NE(desk, nullptr);
    // Leaves Desk as the only selected row, which the check for exactly one selected row at the
    // end depends on.
    rail.tree->clearSelection();
    desk->setSelected(true);

    int  asked  = 0;
    auto nested = QObject::connect(rail.tree->model(), &QAbstractItemModel::rowsInserted, [&]() {
        // Only the first insertion asks again. Without the counter the second rebuild would insert
        // rows too and ask for a third, and so on without end.
        if(asked++ == 0)
        {
            rail.dashboard->RebuildDeviceRail();
        }
    });
    // Created after the fixture, so that the log lines of the fixture's own setup do not add to
    // the counts.
    LogRecorder log;
    rail.dashboard->RebuildDeviceRail();
    ASSERT_TRUE(SpinUntil([&]() { return log.Count(LL_DEBUG, "[Kervani] rail: end") == 2; }));
    QObject::disconnect(nested);

    std::vector<std::string> steps;
    for(const std::string& text : log.Texts(LL_DEBUG, "[Kervani] rail: "))
    {
        if(text.find("begin") != std::string::npos || text.find("end") != std::string::npos)
        {
            steps.push_back(text.substr(text.find("rail: ") + 6));
        }
    }
    // A nested run would show a second "begin" before the first "end". Here each pass is complete,
    // with the selection restored inside it.
    EXPECT_EQ(steps, (std::vector<std::string>{ "begin", "selection sync begin", "end", "begin", "selection sync begin", "end" }));
    ProcessPendingEvents();
    // Still two after the waiting events have run, so no third rebuild was left in the queue.
    EXPECT_EQ(log.Count(LL_DEBUG, "[Kervani] rail: end"), 2u);

    // The selected group is selected again in the new rows.
    const QList<QTreeWidgetItem*> selected = rail.tree->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->data(0, TitleRole).toString(), "Desk");
}

TEST(KervaniDeviceRailTest, ClickAreasFromTheRowsRightEdge)
{
    enum Row
    {
        SelectedGroup,
        UnselectedGroup,
        DefaultGroup,
        Device
    };
    // The edges are tested from both sides: a group's switch covers 0 to 42, rename ends at 70 and
    // delete runs from 71 to 96, while a device's switch ends at 40. An unselected group offers
    // only its switch, and the default group can be renamed but not deleted.
    const struct
    {
        Row           row;
        int           offset; // from the right edge
        RailClickArea area;
    } cases[] = {
        { SelectedGroup, 0, RailClickArea::Power },      { SelectedGroup, 42, RailClickArea::Power },
        { SelectedGroup, 43, RailClickArea::None },      { SelectedGroup, 45, RailClickArea::Rename },
        { SelectedGroup, 70, RailClickArea::Rename },    { SelectedGroup, 71, RailClickArea::Delete },
        { SelectedGroup, 96, RailClickArea::Delete },    { SelectedGroup, 97, RailClickArea::None },
        { SelectedGroup, 99, RailClickArea::None },      { SelectedGroup, 200, RailClickArea::None },
        { UnselectedGroup, 10, RailClickArea::Power },   { UnselectedGroup, 50, RailClickArea::None },
        { UnselectedGroup, 80, RailClickArea::None },    { DefaultGroup, 30, RailClickArea::Power },
        { DefaultGroup, 50, RailClickArea::Rename },     { DefaultGroup, 80, RailClickArea::None },
        { Device, 0, RailClickArea::Power },             { Device, 40, RailClickArea::Power },
        { Device, 41, RailClickArea::None },             { Device, 80, RailClickArea::None },
    };
    // QRect::right() is left + width - 1, here 239, so offset 0 is the last pixel inside the row
    // and offset 42 is x = 197.
    const QRect row(0, 100, 240, 50);
    for(const auto& c : cases)
    {
        const bool   group = c.row != Device;
        const QPoint point(row.right() - c.offset, row.center().y());
        // Device and DefaultGroup rows are passed as selected, so the areas they lack are not
        // missing merely for want of a selection.
        EXPECT_EQ(RailClickAreaAt(group, c.row != UnselectedGroup, c.row == DefaultGroup, row, point), c.area)
            << "row " << c.row << " offset " << c.offset;
    }
}

TEST(KervaniDeviceRailTest, ClicksReachPowerAndDelete)
{
    RailFixture rail;
    std::vector<std::pair<RGBController*, bool>> power;
    int                                          edits = 0;
    QObject::connect(rail.dashboard.get(), &KervaniDashboard::DevicePowerChanged,
                     [&](RGBController* c, bool on) { power.emplace_back(c, on); });
    QObject::connect(rail.dashboard.get(), &KervaniDashboard::DeviceGroupsChanged, [&]() { edits++; });

    // The keyboard is off: its switch asks for it on and the row becomes the selection.
    QTreeWidgetItem* strike = rail.Rows()[5];
    // Later clicks on other rows reuse this x, which works because rows at both levels of the tree
    // end at the same right edge.
    const int        right  = rail.tree->visualItemRect(strike).right();
    ClickRow(rail.tree, strike, right - 10);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_EQ(power[0].first, rail.controllers[3]);
    EXPECT_TRUE(power[0].second);
    ASSERT_EQ(rail.tree->selectedItems().size(), 1);
    EXPECT_EQ(rail.tree->selectedItems()[0]->data(0, TitleRole).toString(), "键盘 · Strike");

    // Left of the switch nothing is switched.
    ClickRow(rail.tree, rail.Rows()[3], right - 80);
    EXPECT_EQ(power.size(), 1u);

    // The switch of the partly switched-on Desk switches its whole group on.
    std::vector<std::pair<std::vector<RGBController*>, bool>> groups;
    QObject::connect(rail.dashboard.get(), &KervaniDashboard::GroupPowerChanged,
                     [&](std::vector<RGBController*> c, bool on) { groups.emplace_back(c, on); });
    QTreeWidgetItem* desk = rail.GroupRow(QStringLiteral("Desk"));
    // The click on the keyboard's switch has not changed Desk, which still reads as partly on.
    ASSERT_TRUE(desk->data(0, PartialPowerRole).toBool());
    ClickRow(rail.tree, desk, right - 20);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].first, (std::vector<RGBController*>{ rail.controllers[1], rail.controllers[2], rail.controllers[3] }));
    EXPECT_TRUE(groups[0].second);
    // The same item is read again after the click, so a group switch has to update its row,
    // tooltip and device rows in place. A rebuild would leave this pointer dangling.
    EXPECT_TRUE(desk->data(0, PowerRole).toBool());
    EXPECT_FALSE(desk->data(0, PartialPowerRole).toBool());
    EXPECT_EQ(desk->toolTip(0), "组内 3/3 台设备已开启");
    EXPECT_TRUE(rail.Rows()[5]->data(0, PowerRole).toBool());

    // The delete area of the default group does nothing; that of another group deletes it.
    ClickRow(rail.tree, rail.GroupRow(QStringLiteral("默认")), right - 80);
    EXPECT_EQ(rail.dashboard->GroupModel().size(), 4u);
    // Offset 80 means delete only on a selected group, so one click has to count Memory as
    // selected before its area is worked out.
    ClickRow(rail.tree, rail.GroupRow(QStringLiteral("Memory")), right - 80);
    EXPECT_EQ(rail.dashboard->GroupModel().size(), 3u);
    EXPECT_EQ(rail.GroupRow(QStringLiteral("Memory")), nullptr);
    // One signal for the whole test: neither the switches nor the click on the default group count
    // as an edit of the groups.
    EXPECT_EQ(edits, 1);
}

} // namespace
