// The branded window's first seconds on the demo devices: input while the
// start-up restore runs, and what the status line says about the restore.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidgetItemIterator>

#include "DashboardFixture.h"
#include "DemoDevices.h"
#include "FakeClock.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectRouter.h"
#include "KervaniWindow.h"
#include "LogRecorder.h"
#include "StepQueue.h"
#include "WindowFixture.h"

namespace
{

constexpr std::size_t DEMO_ARGB       = 4;
constexpr int         RESIZABLE_ZONE  = 1;
constexpr int         PROFILE_LEDS    = 20;

// The demo devices as a start lists them; the window's timed steps wait on a
// queue. The saved profile "Kervani_Last" sizes the ARGB header's resizable zone
// to 20 LEDs, as a profile saved in an earlier session does.
class WindowStartUp : public DashboardTestEnv, public ::testing::Test
{
protected:
    void SetUp() override
    {
        KervaniEffectRouter::Instance()->StopAll();
        demo = DemoDevices();
        for(auto& device : demo)
        {
            env.scanned.push_back(device.get());
        }
        env.services.tray_available         = []() { return false; };
        env.services.is_motherboard         = [](RGBController* c) { return c->GetDeviceType() == DEVICE_TYPE_MOTHERBOARD; };
        env.services.detection_enabled      = []() { return true; };
        env.services.initial_detection_done = []() { return true; };
        env.services.defer = [this](int ms, const char* name, std::function<void()> run) { steps.Add(ms, name, std::move(run)); };
        env.services.profile_names = []() { return std::vector<std::string>{ "Kervani_Last" }; };
        env.services.load_profile  = [this](const std::string&) {
            Argb()->ResizeZone(RESIZABLE_ZONE, PROFILE_LEDS);
            return true;
        };
    }

    void TearDown() override
    {
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }

    RGBController* Argb() const { return demo[DEMO_ARGB].get(); }

    // The dashboard's status line under the effect panel.
    QLabel* StatusLine() const
    {
        for(QLabel* label : window->Dashboard()->findChildren<QLabel*>("accent"))
        {
            if(!label->text().contains(QLatin1String("MCU")))
            {
                return label;
            }
        }
        return nullptr;
    }

    // Runs the queued steps in time order up to and with `name`.
    void RunThrough(const std::string& name) { ASSERT_TRUE(steps.RunThrough(name)) << name; }

    FakeClock                                    clock;
    StepQueue                                    steps{ clock };
    LogRecorder                                  log;
    WindowTestServices                           env{ R"({"Kervani": {"layout": "kervani"}})" };
    std::vector<std::unique_ptr<RGBController>> demo;
    std::unique_ptr<KervaniWindow>               window;
};

} // namespace

// A count applied on the Zones page before the restore step survives the
// restore's profile and every later step; the next apply of an effect saves
// it into the profile, so the user's counts are no longer held apart.
TEST_F(WindowStartUp, ZoneCountAppliedWhileTheRestoreRunsStays)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("scan end");
    window->Dashboard()->ApplyZoneSize(Argb(), RESIZABLE_ZONE, 33);
    ASSERT_EQ(Argb()->GetLEDsInZone(RESIZABLE_ZONE), 33u);
    for(int i = 0; i < 20 && !steps.steps.empty(); i++)
    {
        steps.RunNext();
    }
    EXPECT_TRUE(window->IsRestoreDone());
    EXPECT_TRUE(log.Has(LL_INFO, "[Kervani] official profile restored: Kervani_Last"));
    EXPECT_EQ(Argb()->GetLEDsInZone(RESIZABLE_ZONE), 33u);
    EXPECT_EQ(window->CurrentSettings().zone_sizes[Argb()->GetLocation()][RESIZABLE_ZONE], 33);
}

// Without a change of the user's, the restore's profile sizes the zone.
TEST_F(WindowStartUp, RestoreSizesZonesTheUserLeftAlone)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    EXPECT_EQ(Argb()->GetLEDsInZone(RESIZABLE_ZONE), static_cast<uint32_t>(PROFILE_LEDS));
}

// Once the restore has played the last effect on the devices, the status line
// says where it is synced, as after an apply, not that it waits to be applied.
TEST_F(WindowStartUp, StatusLineReadsAsTheRestoresResult)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("scan end");
    ASSERT_NE(StatusLine(), nullptr);
    EXPECT_EQ(StatusLine()->text(), "●  待应用") << "before the restore";
    RunThrough("restore");
    ASSERT_TRUE(window->IsRestoreDone());
    EXPECT_EQ(StatusLine()->text(), window->Dashboard()->SyncedTargetText());
    EXPECT_NE(StatusLine()->text(), "●  待应用");
}

// The rail after the restore: a group that ran Rainbow is deleted and its
// devices, which go on running it, say Rainbow in the default group instead
// of the default group's Static; a new group without devices is not on.
TEST_F(WindowStartUp, RailShowsWhatTheDevicesOfADeletedGroupRun)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    KervaniDashboard* dash  = window->Dashboard();
    RGBController*    mouse = demo[3].get();
    RGBController*    gpu   = demo[2].get();
    auto device = [](RGBController* c) {
        return QStringLiteral(R"({"name":"%1","location":"%2","type":%3})")
            .arg(QString::fromStdString(c->GetName()), QString::fromStdString(c->GetLocation()))
            .arg(static_cast<int>(c->GetDeviceType()));
    };
    dash->SetSavedDeviceGroups(QStringLiteral(R"({"next_id":3,"groups":[)"
                                              R"({"id":1,"name":"默认","default":true,"effect":"Static","devices":[]},)"
                                              R"({"id":2,"name":"Rig","effect":"Rainbow","devices":[%1,%2]}]})")
                                   .arg(device(mouse), device(gpu)));
    dash->RestoreDeviceGroups();
    auto* tree = dash->findChild<DeviceTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    auto row_of = [&](auto matches) -> QTreeWidgetItem* {
        for(QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        {
            if(matches(*it))
            {
                return *it;
            }
        }
        return nullptr;
    };
    auto device_row = [&](RGBController* c) {
        return row_of([c](QTreeWidgetItem* row) { return IsDeviceRow(row) && RowController(row) == c; });
    };
    ASSERT_NE(device_row(mouse), nullptr);
    EXPECT_EQ(device_row(mouse)->data(0, StatusRole).toString(), GroupControlledLabel("Rainbow"));

    dash->DeleteDeviceGroup(2);
    dash->UpdateDeviceTreeStatus();
    for(RGBController* moved : { mouse, gpu })
    {
        SCOPED_TRACE(moved->GetName());
        ASSERT_NE(device_row(moved), nullptr);
        EXPECT_EQ(device_row(moved)->data(0, StatusRole).toString(), EffectLabel("Rainbow"));
    }

    dash->AddDeviceGroup();
    const int id = dash->SelectedGroupId();
    QTreeWidgetItem* empty = row_of([id](QTreeWidgetItem* row) { return IsGroupRow(row) && RowGroupId(row) == id; });
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->data(0, PowerRole).toBool());
    EXPECT_FALSE(empty->data(0, PartialPowerRole).toBool());
}
