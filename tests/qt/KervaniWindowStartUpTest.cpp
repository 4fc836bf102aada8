// The branded window's first seconds on the demo devices: input while the
// start-up restore runs, and what the status line says about the restore.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidgetItemIterator>

#include "DashboardFixture.h"
#include "DemoDevices.h"
#include "FakeClock.h"
#include "KervaniDashboardPreviews.h"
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

    // A device entry of the saved device-groups text.
    static QString GroupDevice(RGBController* c)
    {
        return QStringLiteral(R"({"name":"%1","location":"%2","type":%3})")
            .arg(QString::fromStdString(c->GetName()), QString::fromStdString(c->GetLocation()))
            .arg(static_cast<int>(c->GetDeviceType()));
    }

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
    dash->SetSavedDeviceGroups(QStringLiteral(R"({"next_id":3,"groups":[)"
                                              R"({"id":1,"name":"默认","default":true,"effect":"Static","devices":[]},)"
                                              R"({"id":2,"name":"Rig","effect":"Rainbow","devices":[%1,%2]}]})")
                                   .arg(GroupDevice(mouse), GroupDevice(gpu)));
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

// The card's LED strip lights only while a device runs the preview: a new
// group without devices shows it unlit beside "Waiting for a device", the
// default group with the demo devices in the effect's colours.
TEST_F(WindowStartUp, PreviewStripIsUnlitForAGroupWithoutDevices)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    KervaniDashboard* dash   = window->Dashboard();
    auto*             canvas = dash->findChild<PreviewCanvas*>();
    ASSERT_NE(canvas, nullptr);
    canvas->resize(640, 220);
    // The middle of LED i of the strip of 36 along the preview's bottom.
    auto led = [canvas](int i) {
        const QRectF r     = QRectF(canvas->rect()).adjusted(1, 1, -1, -1);
        const double step  = std::max(r.width() - 48.0, 1.0) / 36;
        const double width = std::max(step - 2.0, 1.5);
        return canvas->Frame().pixelColor(QPointF(r.left() + 24 + i * step + width / 2, r.bottom() - 25).toPoint());
    };
    const QColor unlit = UnlitLedColor(canvas->LightTheme());
    ASSERT_TRUE(dash->OnlyGroupsSelected());
    ASSERT_NE(canvas->controller, nullptr);
    for(int i : { 0, 17, 35 })
    {
        EXPECT_NE(led(i), unlit) << "a demo device runs it: LED " << i;
    }

    dash->AddDeviceGroup();
    ASSERT_TRUE(dash->OnlyGroupsSelected());
    ASSERT_TRUE(dash->SelectedControllers().empty());
    EXPECT_EQ(canvas->controller, nullptr);
    for(int i : { 0, 17, 35 })
    {
        EXPECT_EQ(led(i), unlit) << "LED " << i << " of a group without devices";
    }
}

namespace
{

// The window over rescans: each pass builds the demo devices anew, as a
// detection pass replaces the device objects.
class WindowRescan : public WindowStartUp
{
protected:
    void Build()
    {
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        RunThrough("restore");
    }

    // The rescan button is pressed, detection starts, the devices come back as
    // new objects (without the one named `left_out`), detection ends and the
    // restore after it runs.
    void Rescan(const std::string& left_out = "")
    {
        steps.StartLog();
        clock.Advance(std::chrono::seconds(10));
        window->ManualRescan();
        window->OnResourceUpdated(0);
        demo = DemoDevices();
        env.scanned.clear();
        for(auto& device : demo)
        {
            if(device->GetName() != left_out)
            {
                env.scanned.push_back(device.get());
            }
        }
        window->OnResourceUpdated(2);
        // The posted events between the steps run as the event loop would run them.
        auto restored = [this]() { return !steps.ran.empty() && steps.ran.back().rfind("restore@", 0) == 0; };
        for(int i = 0; i < 20 && !steps.steps.empty() && !restored(); i++)
        {
            RunPosted();
            steps.RunNext();
        }
        ASSERT_TRUE(restored());
        RunPosted();
    }

    // The zero-time timers the rail posts, and those they post in turn.
    static void RunPosted()
    {
        for(int i = 0; i < 5; i++)
        {
            QCoreApplication::processEvents();
        }
    }

    RGBController* Named(const std::string& name) const
    {
        for(const auto& device : demo)
        {
            if(device->GetName() == name)
            {
                return device.get();
            }
        }
        return nullptr;
    }
};

} // namespace

// The status line after a rescan counts a switched-off device apart, as the
// apply does, instead of among the devices the effect is synced to: after the
// restore of the last effect and after the restore of the last apply, where
// the rail's new selection writes the line.
TEST_F(WindowRescan, StatusLineCountsASwitchedOffDeviceApart)
{
    struct Case
    {
        const char* what;
        bool        applied;       // an effect applied before the rescan
        bool        off_selected;  // the switched-off device's row selected, then the group again
    };
    const Case cases[] = {
        { "without an apply", false, false },
        { "after an apply", true, false },
        { "after an apply and a look at the switched-off device", true, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool applied = c.applied;
        window.reset();
        steps.steps.clear();
        Build();
        window->OnDevicePowerChanged(Named("Demo Mouse"), false);
        if(c.off_selected)
        {
            window->ApplyEffect(false);
            const int id = window->Dashboard()->SelectedGroupId();
            ASSERT_TRUE(window->Dashboard()->SelectDevicesByLocation({ QString::fromStdString(Named("Demo Mouse")->GetLocation()) }));
            ASSERT_TRUE(window->Dashboard()->SelectGroupById(id));
        }
        ASSERT_TRUE(window->Dashboard()->OnlyGroupsSelected());
        ASSERT_EQ(window->Dashboard()->SelectedControllers().size(), demo.size());
        if(applied)
        {
            window->ApplyEffect(false);
        }
        Rescan();
        ASSERT_TRUE(window->IsRestoreDone());
        ASSERT_EQ(window->Dashboard()->SelectedControllers().size(), demo.size());
        EXPECT_EQ(StatusLine()->text(), "●  已同步 6 台（另有 1 台关闭，开启后恢复）");
    }
}

// The rail keeps its selection over a rescan while what was selected is still
// there, also after an applied effect, whose restore selects the default group
// at start; an effect applied to the selection makes the restore go through
// the saved effect of the last apply.
TEST_F(WindowRescan, RailKeepsItsSelection)
{
    struct Case
    {
        const char* what;
        bool        group;     // the group "Rig" instead of the mouse's row
        const char* left_out;  // a device the rescan does not find
        bool        kept;
    };
    const Case cases[] = {
        { "a device row", false, "", true },
        { "a group row", true, "", true },
        { "a group row whose other device is gone", true, "Demo Graphics Card", true },
        { "the row of a device that is gone", false, "Demo Mouse", false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        window.reset();
        steps.steps.clear();
        demo = DemoDevices();
        env.scanned.clear();
        for(auto& device : demo)
        {
            env.scanned.push_back(device.get());
        }
        Build();
        KervaniDashboard* dash = window->Dashboard();
        dash->SetSavedDeviceGroups(QStringLiteral(R"({"next_id":3,"groups":[)"
                                                  R"({"id":1,"name":"默认","default":true,"devices":[]},)"
                                                  R"({"id":2,"name":"Rig","devices":[%1,%2]}]})")
                                       .arg(GroupDevice(Named("Demo Mouse")), GroupDevice(Named("Demo Graphics Card"))));
        dash->RestoreDeviceGroups();
        const QString mouse = QString::fromStdString(Named("Demo Mouse")->GetLocation());
        ASSERT_TRUE(c.group ? dash->SelectGroupById(2) : dash->SelectDevicesByLocation({ mouse }));
        window->ApplyEffect(false);
        Rescan(c.left_out);

        auto* tree = dash->findChild<DeviceTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        const QList<QTreeWidgetItem*> selected = tree->selectedItems();
        ASSERT_FALSE(selected.isEmpty());
        if(!c.kept)
        {
            EXPECT_NE(dash->SelectedGroupId(), 2);
            continue;
        }
        ASSERT_EQ(selected.size(), 1);
        if(c.group)
        {
            EXPECT_TRUE(IsGroupRow(selected.front()));
            EXPECT_EQ(dash->SelectedGroupId(), 2);
        }
        else
        {
            EXPECT_TRUE(IsDeviceRow(selected.front()));
            EXPECT_EQ(RowController(selected.front()), Named("Demo Mouse"));
        }
        EXPECT_EQ(dash->FocusedController(), Named("Demo Mouse"));
    }
}
