/*
 * Drives a KervaniDashboard through start-up, power, labelling and drag-and-drop, and checks the
 * outcome in its signals, the data roles of the rail's rows, the group model, and the effect
 * router with its audit log. A test hands over saved groups as JSON and a set of recording
 * devices, lets queued events run, acts, and then compares all of these with literal expectations.
 * The router is one shared instance that knows devices by pointer, so its plays are stopped around
 * the tests that use it. Group effects treat a group's devices as one strip in member order, which
 * is why so many expectations are LED offsets. Work that follows a drop is deferred, so those
 * tests spin the event loop until the expected syncs have come and the dashboard's move timer is
 * idle.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "KervaniEffectRouter.h"
#include "LogRecorder.h"
#include "RailFixture.h"
#include "TempConfigDir.h"

namespace
{

using Controllers = std::vector<RGBController*>;
using PowerCall   = std::pair<Controllers, bool>;

// Records the dashboard's group power requests and status messages.
struct Emitted
{
    // The lambdas capture this and the connections name no receiver object, so the recorder has to
    // stay at one address while the dashboard emits. A copy would hold the old values but receive
    // nothing.
    explicit Emitted(KervaniDashboard* dashboard)
    {
        // One signal makes one entry, in order of arrival. Tests can therefore compare the whole
        // vector and catch a repeated request as well as a wrong one.
        QObject::connect(dashboard, &KervaniDashboard::GroupPowerChanged,
                         [this](Controllers c, bool on) { power.emplace_back(std::move(c), on); });
        QObject::connect(dashboard, &KervaniDashboard::StatusMessage, [this](const QString& m) { messages.append(m); });
        // A plain count is enough here: DropRail::Settle waits for it to reach the number of syncs
        // a test expects.
        QObject::connect(dashboard, &KervaniDashboard::DeviceGroupsChanged, [this]() { group_changes++; });
    }

    std::vector<PowerCall> power;
    QStringList            messages;
    int                    group_changes = 0;
};

// Audit lines that start with `prefix`, without their time stamps.
std::vector<std::string> AuditLines(const TempConfigDir& dir, const std::string& prefix)
{
    // The flush has to come before the file is opened, so that lines not yet written out are there
    // to read. A failed flush marks the test as failed, but reading goes on.
    EXPECT_TRUE(KervaniEffectRouter::FlushGroupEffectAudit());
    std::ifstream            in(dir.File("logs/GroupEffectAudit.log"));
    std::vector<std::string> lines;
    for(std::string line; std::getline(in, line);)
    {
        // The time stamp takes the first 24 characters. The size check comes first because compare
        // throws when its start lies past the end of the line. The prefix "startup" catches both
        // the group and the target lines, while "structure group" leaves the target lines out.
        if(line.size() > 24 && line.compare(24, prefix.size(), prefix) == 0)
        {
            lines.push_back(line.substr(24));
        }
    }
    return lines;
}

// A group's expected seed is its id XOR this base, so group 7 gives 0x4b560007. Devices of one
// group share the seed and differ in their start offset.
constexpr std::uint32_t SEED_BASE = 0x4b560000u;

// The router's plays end with each test: its devices do not outlive it.
struct RouterReset
{
    // The log directory is set per test, so that AuditLines reads lines of this test alone.
    // Stopping all plays next removes whatever an earlier test left in the shared router.
    RouterReset(const TempConfigDir& dir)
    {
        KervaniEffectRouter::SetAuditDirectory(QString::fromStdString(dir.File("logs").string()));
        KervaniEffectRouter::Instance()->StopAll();
    }
    ~RouterReset() { KervaniEffectRouter::Instance()->StopAll(); }
};

} // namespace

// ---- Start-up re-apply of the groups' effects

class RestoredGroupEffects : public DashboardTestEnv, public ::testing::Test
{
protected:
    // The name doubles as the location, and the saved records in these tests repeat that pair so
    // that a record and its device match. The returned pointer stays valid while the vector grows,
    // because only the unique_ptr moves, and ends when owned is cleared.
    RecordingDevice* Device(const std::string& name, uint32_t leds, const std::string& vendor = "Test",
                            std::vector<TestMode> modes = { DirectMode() })
    {
        owned.push_back(std::make_unique<RecordingDevice>(name, DEVICE_TYPE_LEDSTRIP, modes, leds, vendor));
        owned.back()->location = name;
        owned.back()->StopThread();
        return owned.back().get();
    }

    // Members are built in the order written, so dir must stand before router, whose constructor
    // reads its path.
    TempConfigDir                                 dir;
    RouterReset                                   router{ dir };
    std::vector<std::unique_ptr<RecordingDevice>> owned;
};

// Seven groups cover the choices made at start-up: a two-device strip, a switched-off group, three
// effects that are not replayed, and a maker's effect on a group with devices of two makers.
TEST_F(RestoredGroupEffects, EachRunningGroupPlaysItsEffectAlignedAcrossItsDevices)
{
    // The LED counts set the expected offsets: Ten covers LEDs 0 to 9 and Twenty 10 to 29, so the
    // strip has 30.
    RecordingDevice* ten    = Device("Ten", 10);
    RecordingDevice* twenty = Device("Twenty", 20);
    RecordingDevice* dark   = Device("Dark", 5);
    RecordingDevice* music  = Device("Music", 5);
    RecordingDevice* video  = Device("Video", 5);
    RecordingDevice* canvas = Device("Canvas", 5);
    RecordingDevice* own    = Device("KERVANI Strip", 6, "Kervani");
    RecordingDevice* other  = Device("Other", 3);
    const Controllers all   = { ten, twenty, dark, music, video, canvas, own, other };
    // A colour other than black beforehand makes the later check for black prove that the device
    // was really written to.
    other->SetAllColors(ToRGBColor(9, 9, 9));
    // Fills name and location from the same argument, as Device() does. Type 4 is the number the
    // audit lines show for the LED strips created here.
    auto device = [](const char* name, const char* vendor = "Test") {
        return QStringLiteral(R"({"name":"%1","vendor":"%2","location":"%1","type":4})").arg(name, vendor);
    };
    // The three effects left out at start-up are spelled "music", "Video" and "CANVAS" on purpose:
    // they have to be recognised whatever their case.
    const QString saved =
        QStringLiteral(R"({"next_id":20,"groups":[{"id":1,"name":"Default","default":true,"devices":[]},)"
                       R"({"id":7,"name":"W","effect":"Wave","devices":[%1,%2]},)"
                       R"({"id":8,"name":"D","effect":"Wave","devices":[%3]},)"
                       R"({"id":9,"name":"M","effect":"music","devices":[%4]},)"
                       R"({"id":10,"name":"V","effect":"Video","devices":[%5]},)"
                       R"({"id":11,"name":"C","effect":"CANVAS","devices":[%6]},)"
                       R"({"id":12,"name":"Water","effect":"Water","devices":[%7,%8]}]})")
            .arg(device("Ten"), device("Twenty"), device("Dark"), device("Music"), device("Video"), device("Canvas"),
                 device("KERVANI Strip", "Kervani"), device("Other"));
    KervaniDashboard dashboard;
    // The other tests of this fixture set up in the same order: saved groups, device list,
    // restore, enabled devices, then one pass of the event loop before anything is played.
    dashboard.SetSavedDeviceGroups(saved);
    dashboard.SetDeviceList(all);
    dashboard.RestoreDeviceGroups();
    // Everything is on but the switched-off group's device.
    dashboard.SetEnabledControllers({ ten, twenty, music, video, canvas, own, other });
    // Each call of SetEnabledControllers in these tests is followed by an event pass, so that
    // queued work is done before the state is read or acted on.
    ProcessPendingEvents();

    EXPECT_TRUE(dashboard.ApplyRestoredGroupEffects());

    KervaniEffectRouter* router = KervaniEffectRouter::Instance();
    const struct
    {
        RGBController* device;
        std::uint32_t  start;
    } wave[] = { { ten, 0 }, { twenty, 10 } };
    for(const auto& [played, start] : wave)
    {
        const EffectRouterDeviceState* state = router->State(played);
        // A fatal check, because the lines after it read through the pointer.
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->effect, "Wave");
        // Both devices carry the seed of group 7 and the total of 30, which makes them two windows
        // onto one effect rather than two separate plays.
        EXPECT_EQ(state->seed, 7u ^ SEED_BASE);
        EXPECT_EQ(state->total, 30u);
        EXPECT_EQ(state->start, start);
    }
    // Dark is missing because its group is off, and the next three because of their effect. Other
    // belongs to a running group, but the router holds no play for it since Water is not for its
    // vendor.
    for(RGBController* skipped : { dark, music, video, canvas, other })
    {
        EXPECT_EQ(router->State(skipped), nullptr) << skipped->GetName();
    }
    // Water plays on the maker's own device; the other maker's goes dark.
    ASSERT_NE(router->State(own), nullptr);
    EXPECT_EQ(router->State(own)->effect, "Water");
    for(const rgb_color colour : other->colors)
    {
        EXPECT_EQ(colour, ToRGBColor(0, 0, 0));
    }
    // Groups that are left out write no line at all. Group 12 still counts 9 LEDs, 6 + 3, and
    // lists Other at offset 6: a member that cannot play the effect keeps its place in the strip.
    EXPECT_EQ(AuditLines(dir, "startup"), (std::vector<std::string>{
                                              "startup group id=7 mode=Wave leds=30",
                                              "startup target name=Ten type=4 leds=10 offset=0",
                                              "startup target name=Twenty type=4 leds=20 offset=10",
                                              "startup group id=12 mode=Water leds=9",
                                              "startup target name=KERVANI Strip type=4 leds=6 offset=0",
                                              "startup target name=Other type=4 leds=3 offset=6",
                                          }));
}

// A group's effect played again on some of its members only (one switched on
// again, one back from unplugging, one without a record at a start): each
// takes it at its own place in the group's strip, after the LEDs of every
// member before it, played or not. A Static group sends its pattern from there.
TEST_F(RestoredGroupEffects, APartialReplayKeepsEachMembersPlaceInTheStrip)
{
    // Four colours over 10 + 21 + 5 LEDs: B starts on the third colour, C on the fourth.
    const rgb_color pattern[] = { ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66), ToRGBColor(0x77, 0x88, 0x99),
                                  ToRGBColor(0xaa, 0xbb, 0xcc) };
    // The entries of played and starts belong together by index, so both lists need the same
    // length and order.
    const struct
    {
        const char*              what;
        const char*              effect;
        std::vector<std::string> played;
        std::vector<std::uint32_t> starts; // of the played, in order
    } cases[] = {
        { "the middle member", "Rainbow", { "B" }, { 10 } },
        { "the last member", "Rainbow", { "C" }, { 31 } },
        { "the first and the last", "Rainbow", { "A", "C" }, { 0, 31 } },
        { "Static on the middle member", "Static", { "B" }, { 10 } },
        { "Static on the last member", "Static", { "C" }, { 31 } },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The previous round has stopped the router's plays and destroyed its dashboard by now, so
        // the devices are freed after both of their users.
        owned.clear();
        std::map<std::string, RecordingDevice*> by_name = { { "A", Device("A", 10) }, { "B", Device("B", 21) },
                                                            { "C", Device("C", 5) } };
        const Controllers all = { by_name["A"], by_name["B"], by_name["C"] };
        KervaniDashboard  dashboard;
        dashboard.SetSavedDeviceGroups(
            QStringLiteral(R"({"next_id":8,"groups":[{"id":1,"name":"Default","default":true,"devices":[]},)"
                           R"({"id":7,"name":"W","effect":"%1","brightness":100,)"
                           R"("colors":["#112233","#445566","#778899","#aabbcc"],"devices":[)"
                           R"({"name":"A","vendor":"Test","location":"A","type":4},)"
                           R"({"name":"B","vendor":"Test","location":"B","type":4},)"
                           R"({"name":"C","vendor":"Test","location":"C","type":4}]}]})")
                .arg(QLatin1String(c.effect)));
        dashboard.SetDeviceList(all);
        dashboard.RestoreDeviceGroups();
        dashboard.SetEnabledControllers(all);
        ProcessPendingEvents();
        Controllers played;
        for(const std::string& name : c.played)
        {
            played.push_back(by_name[name]);
        }

        // The result counts the devices the effect was sent to. Static ones count too, although
        // they are checked by their colours below and not by a router state.
        EXPECT_EQ(dashboard.PlayGroupEffectOn(played), static_cast<int>(played.size()));

        KervaniEffectRouter* router = KervaniEffectRouter::Instance();
        for(std::size_t i = 0; i < played.size(); i++)
        {
            SCOPED_TRACE(c.played[i]);
            auto* device = static_cast<RecordingDevice*>(played[i]);
            // Static is checked on the device's own colours. The pattern repeats along the group's
            // strip, not along the device: B's LED 0 sits at 10, and 10 % 4 = 2 gives the third
            // colour, while its LED 2 sits at 12 and wraps round to the first. A brightness of 100
            // lets the saved colours be compared unchanged.
            if(std::string(c.effect) == "Static")
            {
                std::vector<rgb_color> frame;
                for(std::size_t led = 0; led < device->GetLEDCount(); led++)
                {
                    frame.push_back(pattern[(c.starts[i] + led) % std::size(pattern)]);
                }
                EXPECT_EQ(device->colors, frame);
                continue;
            }
            const EffectRouterDeviceState* state = router->State(device);
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->effect, c.effect);
            EXPECT_EQ(state->start, c.starts[i]);
            // The total stays 10 + 21 + 5 = 36 even when a single member is played. A total taken
            // from the played devices alone would give 21 for B and shift the effect.
            EXPECT_EQ(state->total, 36u) << "the whole group's strip";
        }
        // Members outside the request must stay untouched: no play in the router and not one frame
        // sent, so a replay cannot make their LEDs flicker.
        for(RGBController* device : all)
        {
            if(!ContainsPointer(played, device))
            {
                EXPECT_EQ(router->State(device), nullptr) << device->GetName() << " is not played";
                EXPECT_TRUE(static_cast<RecordingDevice*>(device)->Frames().empty()) << device->GetName() << " is not played";
            }
        }
        // The plays end here because the next round frees these devices while the router would
        // still hold their pointers.
        router->StopAll();
    }
}

// The name holds %3 and %1, which QString::arg would take for places to fill. A line built by
// putting the name in first and calling arg again would lose them or put numbers in their place.
TEST_F(RestoredGroupEffects, AuditLinesKeepPercentSignsInDeviceNames)
{
    RecordingDevice* odd = Device("Odd %3 %1", 4);
    KervaniDashboard dashboard;
    // The record is written out in full instead of being filled in with arg, which would replace
    // the markers inside the name.
    dashboard.SetSavedDeviceGroups(QStringLiteral(
        R"({"next_id":3,"groups":[{"id":1,"name":"Default","default":true,"devices":[]},)"
        R"({"id":2,"name":"P","effect":"Wave","devices":[{"name":"Odd %3 %1","vendor":"Test","location":"Odd %3 %1","type":4}]}]})"));
    dashboard.SetDeviceList({ odd });
    dashboard.RestoreDeviceGroups();
    dashboard.SetEnabledControllers({ odd });
    ProcessPendingEvents();

    EXPECT_TRUE(dashboard.ApplyRestoredGroupEffects());
    EXPECT_EQ(AuditLines(dir, "startup"), (std::vector<std::string>{
                                              "startup group id=2 mode=Wave leds=4",
                                              "startup target name=Odd %3 %1 type=4 leds=4 offset=0",
                                          }));
}

// Both steps are called twice, and the expected lists hold the requests of a single run, so a
// second call has to send nothing.
TEST(GroupStartUpSteps, PowerAndTheDefaultGroupAreSentOncePerRun)
{
    RailFixture rail;
    Emitted     emitted(rail.dashboard.get());
    const Controllers& c = rail.controllers;

    for(int run = 0; run < 2; run++)
    {
        rail.dashboard->ApplyStoredGroupPowerOnce();
    }
    // Desk is partly on, so each of its devices keeps its own power; the empty group is left out.
    EXPECT_EQ(emitted.power, (std::vector<PowerCall>{ { { c[0] }, true }, { { c[4] }, true } }));

    // Cleared so that the next list shows the requests of the second step alone.
    emitted.power.clear();
    for(int run = 0; run < 2; run++)
    {
        rail.dashboard->EnableDefaultGroupOnce();
    }
    EXPECT_EQ(emitted.power, (std::vector<PowerCall>{ { { c[0] }, true } }));
    // The rail shows the default group under its translated title, while the model keeps the saved
    // name "Default", so rows are looked up by the Chinese text.
    QTreeWidgetItem* default_row = rail.GroupRow(QStringLiteral("默认"));
    // Being current and being selected are separate states in a tree widget, so both are checked.
    EXPECT_EQ(rail.tree->currentItem(), default_row);
    EXPECT_TRUE(default_row->isSelected());
}

// The keyboard, switched off, sits in the default group with the board (and the
// module, which no saved group holds): the start-up steps switch on the other
// two alone and leave the partly-on group as it is.
TEST(GroupStartUpSteps, MembersSwitchedOffStayOff)
{
    RailFixture rail;
    const Controllers& c = rail.controllers;
    // Replaces the groups the fixture started with. The keyboard is the device at location L3, and
    // the module is missing from the records on purpose.
    ShowRailDevices(rail.dashboard.get(), c, R"({"next_id":3,"groups":[
        {"id":1,"name":"Default","default":true,"devices":[{"name":"KERVANI B650 Internal USB","vendor":"Kervani","location":"HID: /dev/hidraw0","type":0},
                                                          {"name":"Strike","vendor":"Test","location":"L3","type":5}]},
        {"id":2,"name":"Desk","devices":[{"name":"Glide","vendor":"Test","location":"L1","type":6},
                                         {"name":"Glide","vendor":"Test","location":"L2","type":6}]}]})");
    // Attached after the groups are loaded, so requests sent during loading cannot reach the lists
    // compared below.
    Emitted emitted(rail.dashboard.get());
    rail.dashboard->EnableDefaultGroupOnce();
    // The default group is partly on by now, with two members on and the keyboard off, so this
    // step adds no request for it. Desk's two mice make the second entry.
    rail.dashboard->ApplyStoredGroupPowerOnce();
    EXPECT_EQ(emitted.power, (std::vector<PowerCall>{ { { c[0], c[4] }, true }, { { c[1], c[2] }, true } }));
    QTreeWidgetItem* default_row = rail.GroupRow(QStringLiteral("默认"));
    // A partly-on group has PowerRole false and PartialPowerRole true. Code that reads PowerRole
    // alone takes it for off.
    EXPECT_FALSE(default_row->data(0, PowerRole).toBool());
    EXPECT_TRUE(default_row->data(0, PartialPowerRole).toBool());
}

// ---- Power and status of the rows

TEST(GroupPower, PartialStateTooltipsAndEmptyGroups)
{
    RailFixture rail;
    Emitted     emitted(rail.dashboard.get());
    const Controllers& c = rail.controllers;

    // Of Desk's three members only c[1] is in the list, which gives the 1/3 in the tooltip.
    rail.dashboard->SetEnabledControllers({ c[0], c[1], c[4] });
    ProcessPendingEvents();
    rail.dashboard->UpdateDeviceTreeStatus();
    QTreeWidgetItem* desk = rail.GroupRow(QStringLiteral("Desk"));
    EXPECT_TRUE(desk->data(0, PartialPowerRole).toBool());
    EXPECT_FALSE(desk->data(0, PowerRole).toBool());
    EXPECT_EQ(desk->toolTip(0), "组内 1/3 台设备已开启");
    // An empty group reads off once the status is refreshed.
    QTreeWidgetItem* empty = rail.GroupRow(QStringLiteral("Mouse corner"));
    EXPECT_FALSE(empty->data(0, PowerRole).toBool());
    EXPECT_EQ(empty->toolTip(0), "组内 0/0 台设备已开启");

    // Switching one device in the rail recounts its group at once.
    rail.dashboard->SetDevicePowerInRail(c[2], true);
    EXPECT_EQ(desk->toolTip(0), "组内 2/3 台设备已开启");
    EXPECT_TRUE(desk->data(0, PartialPowerRole).toBool());

    // Created this late so that it records just the two requests that follow.
    LogRecorder log;
    // A group without members logs its request but emits no signal. The unknown id 999 does
    // neither, which is why a single log line is expected.
    rail.dashboard->SetGroupPower(empty->data(0, GroupIdRole).toInt(), true);
    rail.dashboard->SetGroupPower(999, true);
    EXPECT_TRUE(emitted.power.empty());
    EXPECT_EQ(log.Texts(LL_INFO, "group power request"),
              (std::vector<std::string>{ "[Kervani] group power request: id=3 enabled=1 members=0 changed=0" }));
}

// A group switched as a whole recounts its row once, not once per member: a
// long device list would otherwise rescan the rail for every device.
TEST(GroupPower, AWholeGroupIsRecountedOnce)
{
    // No RailFixture is used here, so the application object and the Chinese texts that the
    // tooltips are compared with have to be set up first.
    QtTestApp();
    InstallDictionaryTranslator(QStringLiteral("zh"));
    for(int members : { 1, 3, 60 })
    {
        SCOPED_TRACE(members);
        // Declared before the dashboard, so that it is destroyed after it: the dashboard refers to
        // these devices by pointer.
        DashboardDevices         devices;
        std::vector<DeviceSpec> specs;
        for(int i = 0; i < members; i++)
        {
            specs.push_back({ "Lamp " + std::to_string(i), DEVICE_TYPE_LEDSTRIP, "Test", "L" + std::to_string(i), true });
        }
        const Controllers c = devices.Add(specs);
        KervaniDashboard  dashboard;
        dashboard.SetDeviceList(c);
        // No groups were saved, so all devices gather in the first top-level row, whose child
        // count then equals the number of members.
        dashboard.RestoreDeviceGroups();
        // Everything starts off, so that switching the group on is a real change for every member.
        dashboard.SetEnabledControllers({});
        ProcessPendingEvents();
        auto*            tree = dashboard.findChild<DeviceTreeWidget*>();
        QTreeWidgetItem* group = tree->topLevelItem(0);
        ASSERT_TRUE(IsGroupRow(group));
        ASSERT_EQ(group->childCount(), members);
        const QModelIndex row = tree->model()->index(0, 0);
        int               tooltips = 0;
        // Counts the model's change notices that begin at the group's row and name the tooltip
        // role. It is connected after the set-up, whose own changes would otherwise be counted.
        QObject::connect(tree->model(), &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                             tooltips += from == row && roles.contains(Qt::ToolTipRole) ? 1 : 0;
                         });
        Emitted emitted(&dashboard);

        // With 60 members a recount per device would give 60 tooltip changes. One is allowed,
        // whatever the size.
        dashboard.SetGroupPower(RowGroupId(group), true);
        EXPECT_EQ(tooltips, 1);
        EXPECT_EQ(group->toolTip(0), QStringLiteral("组内 %1/%1 台设备已开启").arg(members));
        EXPECT_TRUE(group->data(0, PowerRole).toBool());
        ASSERT_EQ(emitted.power.size(), 1u);
        EXPECT_EQ(emitted.power[0], (PowerCall{ c, true }));

        // The window hands the same list back: every row already reads on.
        tooltips = 0;
        dashboard.UpdateGroupPowerTooltips(c, true);
        EXPECT_EQ(tooltips, 0);
        // One member goes off, and the null entry must neither crash nor count: 60 members then
        // read 59/60.
        dashboard.UpdateGroupPowerTooltips(Controllers{ c.front(), nullptr }, false);
        EXPECT_EQ(group->toolTip(0), QStringLiteral("组内 %1/%2 台设备已开启").arg(members - 1).arg(members));
        // A single member leaves 0 of 1, which is plainly off. Three leave 2 of 3, which is partly
        // on.
        EXPECT_EQ(group->data(0, PartialPowerRole).toBool(), members > 1);
    }
}

// The three cases share one rail. That works because SetEnabledControllers replaces the whole set,
// so the state left by one click does not reach the next case.
TEST(GroupPower, PillRequestsFollowTheEnabledDevices)
{
    RailFixture rail;
    Emitted     emitted(rail.dashboard.get());
    const Controllers& c    = rail.controllers;
    const Controllers  desk = { c[1], c[2], c[3] };
    const struct
    {
        Controllers enabled;
        bool        requested;
    } cases[] = {
        { { c[0], c[1] }, true },               // one of three on: partial switches on
        { { c[0], c[1], c[2], c[3] }, false },  // all on: off
        { { c[0] }, true },                     // none on: on
    };
    for(const auto& [enabled, requested] : cases)
    {
        emitted.power.clear();
        rail.dashboard->SetEnabledControllers(enabled);
        ProcessPendingEvents();
        QTreeWidgetItem* row = rail.GroupRow(QStringLiteral("Desk"));
        // The power pill sits at the right end of the row, and 20 pixels in from the edge hits it.
        // A click elsewhere on the row would not ask for power.
        ClickRow(rail.tree, row, rail.tree->visualItemRect(row).right() - 20);
        ASSERT_EQ(emitted.power.size(), 1u) << enabled.size();
        // The request names all three members, also those already in the wanted state, so whoever
        // receives it need not work out the difference.
        EXPECT_EQ(emitted.power[0], (PowerCall{ desk, requested })) << enabled.size();
        // The row takes the requested state at once, without waiting for a new list of enabled
        // devices.
        EXPECT_EQ(row->data(0, PowerRole).toBool(), requested);
        EXPECT_FALSE(row->data(0, PartialPowerRole).toBool());
    }
}

// ---- Effect labels

TEST(GroupLabels, EffectsReachTheRowsTheSelectionTouches)
{
    // A device that follows its group shows the effect's name with the suffix "controlled by the
    // group". The group's own row shows the name alone.
    const QString wave_controlled = QStringLiteral("波浪 · 由组控制");
    const QString music_controlled = QStringLiteral("音乐律动 · 由组控制");
    // The values index the array selected below, so the two must keep the same order.
    enum Select { DeskRow, MouseRow, MemoryRow, Nothing };
    const struct
    {
        const char*                                 name;
        Select                                      select;
        std::function<void(KervaniDashboard&, const Controllers&)> act;
        QString                                     desk;       // Desk's label
        QString                                     mouse;      // the first mouse's label
        QString                                     memory;     // Memory's label
        QString                                     module;     // the memory module's label
        QString                                     desk_model; // Desk's effect in the model
        QString                                     memory_model;
    } cases[] = {
        { "group row selected", DeskRow,
          [](KervaniDashboard& d, const Controllers&) { d.MarkSelectedGroupEffect("Wave", Qt::red, 50, 40, 1, { Qt::red }); },
          "波浪", wave_controlled, "未应用", "静态", "Wave", "" },
        { "only a device row selected: the model changes, the rows do not", MouseRow,
          [](KervaniDashboard& d, const Controllers&) { d.MarkSelectedGroupEffect("Wave", Qt::red, 50, 40, 1, { Qt::red }); },
          "音乐律动", music_controlled, "未应用", "静态", "Wave", "" },
        { "own effect of a device outlives a status refresh", Nothing,
          [](KervaniDashboard& d, const Controllers& c) {
              // The device's own effect wins over the group's on its row, and the refresh that
              // follows must not bring the group's label back. The group keeps Music in the model.
              d.MarkSingleDeviceEffect(c[1], "Video");
              d.UpdateDeviceTreeStatus();
          },
          "音乐律动", "视频画面", "未应用", "静态", "Music", "" },
        { "a group effect replaces a device's own label", DeskRow,
          [](KervaniDashboard& d, const Controllers& c) {
              d.MarkSingleDeviceEffect(c[1], "Video");
              d.MarkSelectedGroupEffect("Wave", Qt::red, 50, 40, 1, { Qt::red });
              // The rebuild creates the rows anew from what the dashboard has stored. The mouse
              // still showing Wave proves that its own Video label was dropped there too, not just
              // painted over.
              d.RebuildDeviceRail();
          },
          "波浪", wave_controlled, "未应用", "静态", "Wave", "" },
        { "static default fills an empty group only", Nothing,
          [](KervaniDashboard& d, const Controllers& c) {
              // Memory has no effect and takes Static. Desk already plays Music and keeps it, yet
              // the call still returns true, so the result does not tell whether anything changed.
              // Null gives false.
              EXPECT_TRUE(d.MarkGroupStaticDefault(c[4], Qt::red, 50, 40, 1));
              EXPECT_TRUE(d.MarkGroupStaticDefault(c[1], Qt::red, 50, 40, 1));
              EXPECT_FALSE(d.MarkGroupStaticDefault(nullptr, Qt::red, 50, 40, 1));
          },
          "音乐律动", music_controlled, "静态", "静态 · 由组控制", "Music", "Static" },
        { "forced label changes the rows only", MemoryRow,
          [](KervaniDashboard& d, const Controllers&) { d.ForceSelectedGroupLabel("Wave"); },
          "音乐律动", music_controlled, "波浪", wave_controlled, "Music", "" },
    };
    for(const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        RailFixture rail;
        const std::vector<QTreeWidgetItem*> rows = rail.Rows();
        // Positions in the flat list of rows: Desk at 2, its first mouse at 3, Memory at 7 and the
        // module at 8. A change to the fixture's groups moves them.
        QTreeWidgetItem* const selected[] = { rows[2], rows[3], rows[7], nullptr };
        rail.tree->clearSelection();
        if(QTreeWidgetItem* row = selected[test.select])
        {
            rail.tree->setCurrentItem(row);
            row->setSelected(true);
        }
        test.act(*rail.dashboard, rail.controllers);
        // The rows are fetched again because a case may have rebuilt the rail, after which the
        // earlier pointers are no longer valid.
        const std::vector<QTreeWidgetItem*> now = rail.Rows();
        EXPECT_EQ(now[2]->data(0, StatusRole).toString(), test.desk);
        // A device's own effect is kept in EffectRole and goes first. When that is empty, the text
        // from the group in StatusRole is what counts.
        EXPECT_EQ(now[3]->data(0, EffectRole).toString().isEmpty() ? now[3]->data(0, StatusRole).toString()
                                                                   : now[3]->data(0, EffectRole).toString(),
                  test.mouse);
        EXPECT_EQ(now[7]->data(0, StatusRole).toString(), test.memory);
        EXPECT_EQ(now[8]->data(0, StatusRole).toString(), test.module);
        // Ids 2 and 4 are Desk and Memory. The model is checked apart from the rows because some
        // calls change one and not the other.
        EXPECT_EQ(FindGroupNode(rail.dashboard->GroupModel(), 2)->effect, test.desk_model);
        EXPECT_EQ(FindGroupNode(rail.dashboard->GroupModel(), 4)->effect, test.memory_model);
    }
}

// ---- Drops onto the rail

namespace
{

enum class DropAt
{
    OnRow,    // the row's centre
    AboveRow, // the row's top edge, between it and the row before
    Empty,    // below the last row
};

// Drags the selected rows to `target` through the view's drag and drop
// entries with the model's own data, then removes the dragged rows as the
// end of a move drag does. The offscreen platform has no drag loop, so the
// tree takes the drop as from another view. True when the drop was taken.
bool DropSelection(DeviceTreeWidget* tree, QTreeWidgetItem* target, DropAt at)
{
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    // The list is taken before the drop, since the drop inserts rows and may change the selection.
    const QList<QTreeWidgetItem*> dragged = tree->selectedItems();
    QModelIndexList               indexes;
    for(QTreeWidgetItem* row : dragged)
    {
        indexes.append(tree->indexFromItem(row));
    }
    // The caller owns the data the model returns. The events below merely borrow it, so it has to
    // outlive all three.
    std::unique_ptr<QMimeData> data(tree->model()->mimeData(indexes));
    // Two pixels above the lower edge of the view, which is empty space as long as the rows do not
    // fill it. This is the point for DropAt::Empty, where target is not used.
    QPoint point(tree->viewport()->width() / 2, tree->viewport()->height() - 2);
    if(at != DropAt::Empty)
    {
        const QRect rect = tree->visualItemRect(target);
        // One pixel below the top edge is close enough for the view to read the drop as between
        // two rows instead of onto this one.
        point            = at == DropAt::OnRow ? rect.center() : QPoint(rect.center().x(), rect.top() + 1);
    }
    // The events come in the order of a real drag and go to the viewport, where an item view
    // receives its drag events. sendEvent delivers them at once, so the result can be read
    // straight after.
    QDragEnterEvent enter(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    // A refused drop must leave the dragged rows where they are. After an accepted one they are
    // deleted, so callers have to look their rows up again.
    if(drop.isAccepted())
    {
        qDeleteAll(dragged);
    }
    return drop.isAccepted();
}

// The move check of the rail: the dashboard's single-shot timer of 80 ms.
QTimer* MoveCheckTimer(KervaniDashboard* dashboard)
{
    for(QTimer* timer : dashboard->findChildren<QTimer*>())
    {
        if(timer->isSingleShot() && timer->interval() == 80)
        {
            return timer;
        }
    }
    return nullptr;
}

// A board in the default group, two mice in Desk playing Wave, the keyboard
// alone and off in Dark (Wave too), the memory module in Memory and the empty
// group Spare.
constexpr const char* DROP_SAVED = R"({"next_id":6,"groups":[
    {"id":1,"name":"Default","default":true,"devices":[{"name":"KERVANI B650 Internal USB","vendor":"Kervani","location":"HID: /dev/hidraw0","type":0}]},
    {"id":2,"name":"Desk","effect":"Wave","devices":[{"name":"Glide","vendor":"Test","location":"L1","type":6},
                                                   {"name":"Glide","vendor":"Test","location":"L2","type":6}]},
    {"id":3,"name":"Dark","effect":"Wave","devices":[{"name":"Strike","vendor":"Test","location":"L3","type":5}]},
    {"id":4,"name":"Memory","devices":[{"name":"Vengeance RGB","vendor":"Test","location":"I2C: 0x58","type":1}]},
    {"id":5,"name":"Spare","devices":[]}]})";

// A rail loaded with DROP_SAVED, together with the router and the signal recorder that the drop
// tests compare against.
struct DropRail
{
    DropRail()
    {
        // The recorder is a member and already listens while the groups load. The exact counts in
        // the tests rely on loading to report no group change.
        ShowRailDevices(rail.dashboard.get(), rail.controllers, DROP_SAVED);
        rail.tree->clearSelection();
    }

    // Searches anew on each call because drops and rebuilds replace the row objects. Null when the
    // controller has no row.
    QTreeWidgetItem* DeviceRow(RGBController* controller) const
    {
        for(QTreeWidgetItem* row : rail.Rows())
        {
            if(IsDeviceRow(row) && RowController(row) == controller)
            {
                return row;
            }
        }
        return nullptr;
    }

    // Selects the row without making it current. A test that needs a current row sets it first.
    void Select(QTreeWidgetItem* row)
    {
        rail.tree->clearSelection();
        row->setSelected(true);
    }

    // Runs the deferred sync and the move check that follow a drop.
    bool Settle(int syncs)
    {
        return SpinUntil([&]() { return emitted.group_changes >= syncs && !MoveCheckTimer(rail.dashboard.get())->isActive(); });
    }

    // The order matters: router needs dir's path, and emitted needs the dashboard inside rail.
    TempConfigDir dir;
    RouterReset   router{ dir };
    RailFixture   rail;
    Emitted       emitted{ rail.dashboard.get() };
};

// The model in short form: id, name and the member names in order, with a star on the default
// group.
const std::string DROP_MODEL = "1:Default*[KERVANI B650 Internal USB] 2:Desk[Glide,Glide] 3:Dark[Strike] "
                               "4:Memory[Vengeance RGB] 5:Spare[]";

} // namespace

TEST(RailDrops, OnlyDevicesDroppedOntoAGroupMove)
{
    // The two refusals say that groups cannot be nested, and that devices can be dragged only onto
    // an existing group.
    const QString nesting = QStringLiteral("无法进行组嵌套");
    const QString target  = QStringLiteral("只能把设备拖到已有分组上");
    enum Dragged { DeskGroup, Module };
    const struct
    {
        const char* name;
        Dragged     dragged;
        const char* onto; // a group title, or "mouse" for the first mouse's row
        DropAt      at;
        QString     message;
        std::string model;
    } cases[] = {
        { "a group row", DeskGroup, "Memory", DropAt::OnRow, nesting, DROP_MODEL },
        { "onto a device row", Module, "mouse", DropAt::OnRow, target, DROP_MODEL },
        { "between rows", Module, "Desk", DropAt::AboveRow, target, DROP_MODEL },
        { "onto empty space", Module, "Desk", DropAt::Empty, target, DROP_MODEL },
        { "onto a group", Module, "Spare", DropAt::OnRow, QString(),
          "1:Default*[KERVANI B650 Internal USB] 2:Desk[Glide,Glide] 3:Dark[Strike] 4:Memory[] 5:Spare[Vengeance RGB]" },
    };
    for(const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        DropRail drop;
        const Controllers& c = drop.rail.controllers;
        drop.Select(test.dragged == DeskGroup ? drop.rail.GroupRow("Desk") : drop.DeviceRow(c[4]));
        QTreeWidgetItem* onto = std::string(test.onto) == "mouse" ? drop.DeviceRow(c[1]) : drop.rail.GroupRow(test.onto);
        const bool taken = DropSelection(drop.rail.tree, onto, test.at);
        // A case without a message is one where the drop must be taken. A refused drop has to give
        // its reason exactly once.
        EXPECT_EQ(taken, test.message.isEmpty());
        EXPECT_EQ(drop.emitted.messages, test.message.isEmpty() ? QStringList() : QStringList{ test.message });
        if(taken)
        {
            EXPECT_TRUE(drop.Settle(2));
        }
        // After a refusal there is no sync to wait for, so the queued events are run to show that
        // nothing delayed alters the model.
        ProcessPendingEvents();
        EXPECT_EQ(ModelSummary(drop.rail.dashboard->GroupModel()), test.model);
        // Five groups and five devices make ten rows, moved or not. A lost or doubled row would
        // show here.
        EXPECT_EQ(drop.rail.Rows().size(), 10u);
    }
}

TEST(RailDrops, AMovedDeviceTakesItsNewGroupsPowerAndEffect)
{
    const Controllers none;
    const struct
    {
        const char* group;
        bool        power;
        bool        played; // the router plays the group's Wave on the module
    } cases[] = {
        { "Desk", true, true },   // running: the effect follows, after the two mice
        { "Dark", false, false }, // switched off: no effect
        { "Spare", true, false }, // running without an effect: power only
    };
    for(const auto& test : cases)
    {
        SCOPED_TRACE(test.group);
        DropRail drop;
        const Controllers& c = drop.rail.controllers;
        drop.Select(drop.DeviceRow(c[4]));
        ASSERT_TRUE(DropSelection(drop.rail.tree, drop.rail.GroupRow(test.group), DropAt::OnRow));
        // The deferred sync and the move check both sync; only the first sends.
        ASSERT_TRUE(drop.Settle(2));
        // Both syncs report a change, but the power request must appear once. The device takes the
        // power of its new group, off for Dark as well as on for the others.
        EXPECT_EQ(drop.emitted.group_changes, 2);
        EXPECT_EQ(drop.emitted.power, (std::vector<PowerCall>{ { { c[4] }, test.power } }));
        const EffectRouterDeviceState* module = KervaniEffectRouter::Instance()->State(c[4]);
        EXPECT_EQ(module != nullptr, test.played);
        QTreeWidgetItem* group = drop.rail.GroupRow(test.group);
        EXPECT_EQ(group->data(0, PowerRole).toBool(), test.power);
        // For the other two groups module is null, so the checks below would read through a null
        // pointer.
        if(!test.played)
        {
            continue;
        }
        const int id = group->data(0, GroupIdRole).toInt();
        EXPECT_EQ(module->seed, static_cast<std::uint32_t>(id) ^ SEED_BASE);
        // The module joins at the end, behind two mice with 4 LEDs each: it starts at 4 + 4 = 8 in
        // a strip of 12.
        EXPECT_EQ(module->start, 8u);
        EXPECT_EQ(module->total, 12u);
        // The mice are checked too because the strip grew from 8 to 12 LEDs, so the whole group is
        // played again and not just the newcomer.
        EXPECT_EQ(KervaniEffectRouter::Instance()->State(c[1])->start, 0u);
        EXPECT_EQ(KervaniEffectRouter::Instance()->State(c[2])->start, 4u);
        EXPECT_EQ(drop.DeviceRow(c[4])->data(0, StatusRole).toString(), "波浪 · 由组控制");
        // A single block of lines for two syncs shows that the replay was not repeated by the move
        // check.
        EXPECT_EQ(AuditLines(drop.dir, "structure"),
                  (std::vector<std::string>{ "structure group id=2 mode=Wave leds=12",
                                             "structure target name=Glide type=6 leds=4 offset=0",
                                             "structure target name=Glide type=6 leds=4 offset=4",
                                             "structure target name=Vengeance RGB type=1 leds=4 offset=8" }));
    }
}

// Forcing a label changes the row and leaves Wave in the model. The sync after a drop reads the
// groups back from the rail, so the row's Breathing is what ends up in the model and is played.
TEST(RailDrops, ARelabelledGroupKeepsAndReplaysItsRowsEffect)
{
    DropRail drop;
    const Controllers& c    = drop.rail.controllers;
    QTreeWidgetItem*   desk = drop.rail.GroupRow("Desk");
    // The row is made current before it is selected, so that both point at Desk when the label is
    // forced.
    drop.rail.tree->setCurrentItem(desk);
    drop.Select(desk);
    drop.rail.dashboard->ForceSelectedGroupLabel("Breathing");
    drop.Select(drop.DeviceRow(c[4]));
    ASSERT_TRUE(DropSelection(drop.rail.tree, drop.rail.GroupRow("Desk"), DropAt::OnRow));
    ASSERT_TRUE(drop.Settle(2));
    EXPECT_EQ(FindGroupNode(drop.rail.dashboard->GroupModel(), 2)->effect, "Breathing");
    const EffectRouterDeviceState* module = KervaniEffectRouter::Instance()->State(c[4]);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->effect, "Breathing");
    // With this prefix the target lines are left out, and one line means one replay.
    const std::vector<std::string> audit = AuditLines(drop.dir, "structure group");
    EXPECT_EQ(audit, (std::vector<std::string>{ "structure group id=2 mode=Breathing leds=12" }));
}

TEST(RailDrops, MoveCheckRunsOnceAndKeepsTheRailOneLevelDeep)
{
    DropRail drop;
    const Controllers& c = drop.rail.controllers;
    QTimer* check = MoveCheckTimer(drop.rail.dashboard.get());
    ASSERT_NE(check, nullptr);
    // The rows a rebuild inserts are no move.
    drop.rail.dashboard->RebuildDeviceRail();
    // Rebuilding inserts rows just as a move does. If that started the timer, each rebuild would
    // lead to a needless sync.
    EXPECT_FALSE(check->isActive());

    // Two moves within 80 ms: one check takes both into the model.
    QTreeWidgetItem* spare = drop.rail.GroupRow("Spare");
    // The rows are moved by hand, without a drop, so the deferred sync of a drop does not run and
    // the timer's check alone must update the model.
    for(RGBController* moved : { c[4], c[3] })
    {
        QTreeWidgetItem* row = drop.DeviceRow(moved);
        // The row has to leave its old parent first, because addChild ignores an item that still
        // has one.
        row->parent()->removeChild(row);
        spare->addChild(row);
    }
    EXPECT_TRUE(check->isActive());
    ASSERT_TRUE(drop.Settle(1));
    // One change for two moves: the second falls within the first one's 80 ms. The module was
    // moved first and so stands before the keyboard in Spare.
    EXPECT_EQ(drop.emitted.group_changes, 1);
    EXPECT_EQ(ModelSummary(drop.rail.dashboard->GroupModel()),
              "1:Default*[KERVANI B650 Internal USB] 2:Desk[Glide,Glide] 3:Dark[] 4:Memory[] 5:Spare[Vengeance RGB,Strike]");

    // A group dropped inside another is put back, and the model stays.
    const std::string before = ModelSummary(drop.rail.dashboard->GroupModel());
    QTreeWidgetItem*  memory = drop.rail.GroupRow("Memory");
    // A top-level row likewise has to be taken out of the tree before it can become a child.
    drop.rail.tree->takeTopLevelItem(drop.rail.tree->indexOfTopLevelItem(memory));
    drop.rail.GroupRow("Desk")->addChild(memory);
    ASSERT_TRUE(SpinUntil([&]() { return !drop.emitted.messages.isEmpty(); }));
    EXPECT_EQ(drop.emitted.messages, QStringList{ QStringLiteral("灯效组只支持一层") });
    // All five groups are at the top level again, so Memory was put back and not dropped.
    EXPECT_EQ(drop.rail.tree->topLevelItemCount(), 5);
    EXPECT_EQ(ModelSummary(drop.rail.dashboard->GroupModel()), before);

    // A group row without an id takes a fresh one, written back to the row.
    drop.rail.GroupRow("Spare")->setData(0, GroupIdRole, 0);
    // Called directly here, so the result can be checked without waiting for the timer.
    drop.rail.dashboard->ValidateRailStructure();
    EXPECT_EQ(ModelSummary(drop.rail.dashboard->GroupModel()),
              "1:Default*[KERVANI B650 Internal USB] 2:Desk[Glide,Glide] 3:Dark[] 4:Memory[] 6:Spare[Vengeance RGB,Strike]");
    EXPECT_EQ(drop.rail.GroupRow("Spare")->data(0, GroupIdRole).toInt(), 6);
    // The counter has moved on from 6, so the next new group cannot get the id just given to
    // Spare.
    EXPECT_EQ(drop.rail.dashboard->NextGroupId(), 7u);
}
