// The branded window's first seconds on the demo devices: input while the
// start-up restore runs, and what the status line says about the restore.
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>

#include "ColorWheel.h"

#include "Backstop.h"
#include "DashboardFixture.h"
#include "DemoDevices.h"
#include "FakeClock.h"
#include "ImmutableDir.h"
#include "KervaniBridge.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniSwatchButton.h"
#include "KervaniWindow.h"
#include "LogRecorder.h"
#include "RailFixture.h"
#include "StepQueue.h"
#include "tests/qt/KervaniRGB/dashboard/ledgroups/LedGroupProbe.h"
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
        NewDemoDevices();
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

    // The demo devices built anew, as the next detection pass builds them.
    void NewDemoDevices()
    {
        demo = DemoDevices();
        env.scanned.clear();
        for(auto& device : demo)
        {
            env.scanned.push_back(device.get());
        }
    }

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

    // The rail's row of a device, or null.
    QTreeWidgetItem* DeviceRowOf(RGBController* c) const
    {
        for(QTreeWidgetItemIterator it(window->Dashboard()->findChild<DeviceTreeWidget*>()); *it != nullptr; ++it)
        {
            if(IsDeviceRow(*it) && RowController(*it) == c)
            {
                return *it;
            }
        }
        return nullptr;
    }

    // The effect card of an effect name, or null.
    EffectCard* Card(const char* mode) const
    {
        for(EffectCard* card : window->Dashboard()->findChildren<EffectCard*>())
        {
            // Rebuilt cards are hidden before they go.
            if(!card->isHidden() && card->property("mode").toString() == QLatin1String(mode))
            {
                return card;
            }
        }
        return nullptr;
    }

    // The group ids of the device-groups text in the settings file on disk.
    std::vector<int> GroupIdsOnDisk() const
    {
        const QJsonDocument file = QJsonDocument::fromJson(QByteArray::fromStdString(env.dir.ReadFile("Lumivex.json").value_or("")));
        const QString       text = file.object().value("Kervani").toObject().value("device_groups").toString();
        std::vector<int>    ids;
        for(const QJsonValue group : QJsonDocument::fromJson(text.toUtf8()).object().value("groups").toArray())
        {
            ids.push_back(group.toObject().value("id").toInt());
        }
        return ids;
    }

    // A group "Rig" holding the matrix panel runs Rainbow, applied and written
    // into the settings as the window does after an apply to a group.
    void ApplyRainbowToANewGroup()
    {
        KervaniDashboard* dash = window->Dashboard();
        dash->SetSavedDeviceGroups(QStringLiteral(R"({"next_id":3,"groups":[)"
                                                  R"({"id":1,"name":"默认","default":true,"devices":[]},)"
                                                  R"({"id":2,"name":"Rig","devices":[%1]}]})")
                                       .arg(GroupDevice(demo.back().get())));
        dash->RestoreDeviceGroups();
        ASSERT_TRUE(dash->SelectGroupById(2));
        ASSERT_NE(Card("Rainbow"), nullptr);
        Card("Rainbow")->click();
        ASSERT_EQ(dash->CurrentEffect(), "Rainbow");
        ButtonWithText(dash->findChild<QWidget*>("effectsSidePage"), "应用灯效")->click();
        ASSERT_TRUE(QTest::qWaitFor([this]() { return log.Has(LL_INFO, "[Kervani] group applied persisted"); }, BACKSTOP_MS));
        ASSERT_EQ(GroupIdsOnDisk(), (std::vector<int>{ 1, 2 }));
    }

    // In a child process: item 2's steps, the delete held back from its own
    // save, then the exit sequence of a termination signal. Exits 0 when the
    // file held the group before and lacks it after.
    [[noreturn]] void DeleteThenTerminate()
    {
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        RunThrough("restore");
        ApplyRainbowToANewGroup();
        if(HasFatalFailure())
        {
            std::_Exit(2);
        }
        window->Dashboard()->blockSignals(true);
        window->Dashboard()->DeleteDeviceGroup(2);
        window->Dashboard()->blockSignals(false);
        const std::vector<int> before = GroupIdsOnDisk();
        window->OnSessionEnd();
        const std::vector<int> after = GroupIdsOnDisk();
        std::fprintf(stderr, "groups on disk: before %zu, after %zu\n", before.size(), after.size());
        std::fflush(stderr);
        std::_Exit(before == std::vector<int>{ 1, 2 } && after == std::vector<int>{ 1 } ? 0 : 1);
    }

    // Runs the queued steps in time order up to and with `name`.
    void RunThrough(const std::string& name) { ASSERT_TRUE(steps.RunThrough(name)) << name; }

    // The program started again on the settings it saved, through its restore.
    void Restart()
    {
        window.reset();
        steps.steps.clear();
        NewDemoDevices();
        env.store.LoadSettings(env.dir.File("Lumivex.json"));
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        RunThrough("restore");
    }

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

// A count typed on the Zones page and not yet applied stays in the count box
// over the restore: its profile and the selection it makes refill the card,
// and the refill shows what the user typed, for the zone it was typed for.
TEST_F(WindowStartUp, ZoneCountTypedBeforeTheRestoreStaysUntilApplied)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("scan end");
    KervaniDashboard* dash = window->Dashboard();
    dash->findChild<DeviceTreeWidget*>()->setCurrentItem(DeviceRowOf(Argb()), 0, QItemSelectionModel::ClearAndSelect);
    QComboBox* combo = LedGroupProbe::OverviewCombo(*dash);
    QSpinBox*  box   = LedGroupProbe::OverviewBox(*dash);
    ASSERT_NE(combo, nullptr);
    const int entry = combo->findData(QStringLiteral("0:%1").arg(RESIZABLE_ZONE));
    ASSERT_GE(entry, 0);
    combo->setCurrentIndex(entry);
    box->selectAll();
    QTest::keyClicks(box, "33");
    ASSERT_EQ(box->value(), 33);

    RunThrough("restore");
    ASSERT_TRUE(window->IsRestoreDone());
    ASSERT_EQ(Argb()->GetLEDsInZone(RESIZABLE_ZONE), static_cast<uint32_t>(PROFILE_LEDS)) << "the profile ran";
    ASSERT_NE(dash->SelectedControllers().size(), 1u) << "the restore selected the default group";
    const int shown = combo->currentIndex();
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(combo->itemText(shown).contains(QString::fromStdString(Argb()->GetName()))) << combo->itemText(shown).toStdString();
    EXPECT_TRUE(combo->itemData(shown).toString().endsWith(QStringLiteral(":%1").arg(RESIZABLE_ZONE)));
    EXPECT_EQ(box->value(), 33) << "the typed count stays";

    ButtonWithText(box->parentWidget(), "应用")->click();
    EXPECT_EQ(Argb()->GetLEDsInZone(RESIZABLE_ZONE), 33u);
}

// Digits typed into the count box while the start-up refills the card stay
// as typed: typed before any zone is listed, they go to the first zone shown
// that takes them; a pass that lists other zones first keeps them for when
// their zone is listed again.
TEST_F(WindowStartUp, DigitsTypedWhileTheStartUpRefillsTheCardStay)
{
    struct Case
    {
        const char* name;
        const char* typed_after; // the step run before the first keys; null: none
        const char* first;       // keys typed first
        const char* refill;      // "steps": the rest of the start-up; "rescan": a detection pass
        const char* then;        // keys typed after the refill
        int         shown;
    };
    const Case cases[] = {
        { "before any device is listed", nullptr, "60", "steps", "", 60 },
        { "over a detection pass", "restore", "45", "rescan", "", 45 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        window.reset();
        steps.steps.clear();
        NewDemoDevices();
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        if(c.typed_after != nullptr)
        {
            RunThrough(c.typed_after);
        }
        KervaniDashboard* dash  = window->Dashboard();
        QComboBox*        combo = LedGroupProbe::OverviewCombo(*dash);
        QSpinBox*         box   = LedGroupProbe::OverviewBox(*dash);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(combo->count() == 0, c.typed_after == nullptr) << "a zone is listed only after the scan";
        box->selectAll();
        QTest::keyClicks(box, c.first);
        if(std::string(c.refill) == "rescan")
        {
            // A detection pass builds the devices anew under the same locations.
            window->OnResourceUpdated(0);
            const auto before = std::move(demo);
            NewDemoDevices();
            window->OnResourceUpdated(2);
            RunThrough("restore");
        }
        dash->RestoreDeviceGroups();
        for(int i = 0; i < 20 && !steps.steps.empty(); i++)
        {
            steps.RunNext();
        }
        ASSERT_TRUE(window->IsRestoreDone());
        QTest::keyClicks(box, c.then);
        EXPECT_EQ(box->text(), QString::number(c.shown));
        EXPECT_EQ(box->value(), c.shown);

        // The apply sizes the zone the card shows.
        const QStringList key = combo->currentData().toString().split(QLatin1Char(':'));
        ASSERT_EQ(key.size(), 2);
        const int                         device = key[0].toInt();
        const int                         zone   = key[1].toInt();
        const std::vector<RGBController*> listed = LedGroupProbe::OverviewDevices(*dash);
        ButtonWithText(box->parentWidget(), "应用")->click();
        ASSERT_LT(device, static_cast<int>(listed.size()));
        EXPECT_EQ(listed[static_cast<std::size_t>(device)]->GetLEDsInZone(static_cast<uint32_t>(zone)), static_cast<uint32_t>(c.shown));
    }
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

// What the panel shows after the selection moves to another device is what
// the apply sends: the slot row, the hex entry, the R/G/B boxes, the count
// line and the wheel all carry the colours the device's effect was loaded
// with, and the apply records and plays exactly those.
TEST_F(WindowStartUp, ColoursShownAfterTheSelectionMovesAreTheOnesApplied)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    KervaniDashboard* dash  = window->Dashboard();
    QWidget*          panel = dash->findChild<QWidget*>("effectsSidePage")->findChild<QWidget*>("colorPanel");
    ASSERT_NE(panel, nullptr);
    auto shown_slots = [panel]() {
        std::vector<QColor> colors;
        for(SwatchButton* swatch : panel->findChildren<SwatchButton*>())
        {
            if(!swatch->isHidden())
            {
                colors.push_back(swatch->color);
            }
        }
        return colors;
    };
    // The board runs Wave of its own, played by the router.
    RGBController* board = demo[1].get();
    const int      group = dash->SelectedGroupId();
    ASSERT_TRUE(dash->SelectDevicesByLocation({ QString::fromStdString(board->GetLocation()) }));
    ASSERT_NE(Card("Wave"), nullptr);
    Card("Wave")->click();
    ButtonWithText(panel, "应用灯效")->click();
    ASSERT_TRUE(dash->SelectGroupById(group));
    ASSERT_NE(Card("Rotate Star"), nullptr);
    Card("Rotate Star")->click();
    ASSERT_NE(ButtonWithText(panel, "霓虹"), nullptr);
    ButtonWithText(panel, "霓虹")->click();
    ASSERT_EQ(shown_slots(), (std::vector<QColor>{ QColor("#FF3D81"), QColor("#FF8A00") }));

    QTreeWidgetItem* row = DeviceRowOf(board);
    ASSERT_NE(row, nullptr);
    auto* tree = dash->findChild<DeviceTreeWidget*>();
    tree->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(dash->FocusedController(), board);

    const std::vector<QColor> swatches = shown_slots();
    ASSERT_FALSE(swatches.empty());
    EXPECT_EQ(swatches, dash->CurrentColors());
    // The wheel holds its colour as hue, saturation and value: a step off in a channel.
    const QColor wheel = panel->findChild<ColorWheel*>()->color().toRgb();
    EXPECT_LE(std::abs(wheel.red() - swatches.front().red()) + std::abs(wheel.green() - swatches.front().green())
                  + std::abs(wheel.blue() - swatches.front().blue()),
              6)
        << wheel.name().toStdString() << " on the wheel";
    EXPECT_EQ(panel->findChild<QLineEdit*>("hexEdit")->text(), swatches.front().name().toUpper());
    std::vector<int> rgb;
    for(QSpinBox* box : panel->findChildren<QSpinBox*>())
    {
        if(box->maximum() == 255 && box->buttonSymbols() == QAbstractSpinBox::NoButtons)
        {
            rgb.push_back(box->value());
        }
    }
    EXPECT_EQ(rgb, (std::vector<int>{ swatches.front().red(), swatches.front().green(), swatches.front().blue() }));
    const QString count = QStringLiteral("颜色 %1/%2").arg(swatches.size()).arg(dash->EffectColorCount());
    EXPECT_FALSE(panel->findChildren<QLabel*>().isEmpty());
    bool count_shown = false;
    for(QLabel* label : panel->findChildren<QLabel*>())
    {
        count_shown = count_shown || label->text() == count;
    }
    EXPECT_TRUE(count_shown) << count.toStdString();

    ButtonWithText(panel, "应用灯效")->click();
    EXPECT_EQ(window->CurrentSettings().last_colors, swatches);
    const EffectRouterDeviceState* played = KervaniEffectRouter::Instance()->State(board);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->colors, swatches);
}

// A group deleted after an effect was applied to it is gone from the
// settings file after the next save, and after the save of the exit sequence
// a termination signal runs.
TEST_F(WindowStartUp, AGroupDeletedAfterAnApplyIsGoneFromTheFile)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    ApplyRainbowToANewGroup();
    window->Dashboard()->DeleteDeviceGroup(2);
    EXPECT_EQ(GroupIdsOnDisk(), (std::vector<int>{ 1 })) << "the delete's own save";
    window->SaveSettings();
    EXPECT_EQ(GroupIdsOnDisk(), (std::vector<int>{ 1 })) << "the next save";
}

// After the delete and a restart, the panel that ran the deleted group's
// Rainbow runs it again and its row says so as its own effect, not as one
// its group (now the default group, Static) controls.
TEST_F(WindowStartUp, ADeletedGroupsDeviceKeepsItsOwnLabelOverARestart)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    ApplyRainbowToANewGroup();
    window->Dashboard()->DeleteDeviceGroup(2);
    const std::string location = demo.back()->GetLocation();

    Restart();
    ASSERT_TRUE(window->IsRestoreDone());
    QTreeWidgetItem* row = DeviceRowOf(demo.back().get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->data(0, StatusRole).toString(), EffectLabel("Rainbow"));
    EXPECT_FALSE(window->DeviceEffectRecords().at(QString::fromStdString(location)).from_group);
}

TEST_F(WindowStartUp, AGroupDeletedAfterAnApplyIsGoneAfterTermination)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DeleteThenTerminate(), ::testing::ExitedWithCode(0), "");
}

// From the first frame the status line and the preview card tell one state:
// detection runs (also once devices are listed before the pass ends), then
// the effect waits to be applied, then the restore runs it.
TEST_F(WindowStartUp, StatusLineAndCardTellOneStateFromTheFirstFrame)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    KervaniDashboard* dash   = window->Dashboard();
    auto*             canvas = dash->findChild<PreviewCanvas*>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(StatusLine(), nullptr);
    auto card = [canvas]() { return PreviewTexts(canvas->controller, canvas->effect, canvas->status).status; };
    auto expect = [&](EffectStatus state, const QString& line, const QString& shown, const char* when) {
        EXPECT_EQ(dash->CurrentEffectStatus(), state) << when;
        EXPECT_EQ(canvas->status, state) << when;
        EXPECT_EQ(StatusLine()->text(), line) << when;
        EXPECT_EQ(card(), shown) << when;
    };
    const QString detecting = QStringLiteral("●  正在检测设备...");
    expect(EffectStatus::Detecting, detecting, detecting, "at the first frame");

    window->OnResourceUpdated(5);
    ASSERT_TRUE(QTest::qWaitFor([dash]() { return dash->FocusedController() != nullptr; }, BACKSTOP_MS));
    expect(EffectStatus::Detecting, detecting, detecting, "devices listed before the pass ends");

    RunThrough("scan end");
    expect(EffectStatus::Pending, QStringLiteral("●  待应用"), QStringLiteral("●  待应用"), "after the pass");

    RunThrough("restore");
    ASSERT_TRUE(window->IsRestoreDone());
    expect(EffectStatus::Running, dash->SyncedTargetText(), QStringLiteral("●  正在运行"), "after the restore");
}

// The rail after the restore: a group that ran Rainbow is deleted and its
// devices, which go on running it, say Rainbow in the default group instead
// of the default group's Static; a new group without devices reads on.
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
    EXPECT_TRUE(empty->data(0, PowerRole).toBool());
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
        NewDemoDevices();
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

// Blue applied and written, then red while the folder takes no file: red is
// owed, and a rescan's restore plays it rather than the blue the file holds;
// applied to the mouse alone and to its group.
TEST_F(WindowRescan, ARescanWhileAnApplyIsOwedRestoresTheOwedEffect)
{
    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    for(const bool group : { false, true })
    {
        SCOPED_TRACE(group ? "its group" : "the mouse alone");
        window.reset();
        steps.steps.clear();
        std::filesystem::remove(env.dir.File("kv_last_effect.json"));
        NewDemoDevices();
        Build();
        KervaniDashboard* dash = window->Dashboard();
        ASSERT_TRUE(dash->GroupModel().front().is_default);
        const QString mouse = QString::fromStdString(Named("Demo Mouse")->GetLocation());
        const auto    apply = [&](const QColor& color) {
            ASSERT_TRUE(group ? dash->SelectGroupById(dash->GroupModel().front().id) : dash->SelectDevicesByLocation({ mouse }));
            dash->SetCurrentEffect("Static", color, 100, 50, 1, { color });
            window->ApplyEffect(false);
        };
        apply(blue);
        ImmutableDir read_only(env.dir.Path());
        if(!read_only.Set())
        {
            GTEST_SKIP() << "this file system or process cannot make a directory immutable";
        }
        apply(red);
        ASSERT_NE(env.dir.ReadFile("kv_last_effect.json").value_or("").find("#ff0000ff"), std::string::npos)
            << "the file holds blue";
        Rescan();
        ASSERT_TRUE(window->IsRestoreDone());
        EXPECT_EQ(FromDeviceColor(Named("Demo Mouse")->GetColor(0)), red);
        ASSERT_TRUE(read_only.Clear());
    }
}

// A group's Apply in this session leaves its devices under the group's
// control, as a restart would find them: the rescan and the recovery after it
// replay the group's effect, and every row still says the group runs it.
TEST_F(WindowRescan, AGroupApplyStaysTheGroupsOverARescan)
{
    Build();
    KervaniDashboard* dash = window->Dashboard();
    ASSERT_TRUE(dash->SelectGroupById(dash->GroupModel().front().id));
    dash->SetCurrentEffect("Wave", QColor(0x11, 0x22, 0x33), 100, 50, 1, { QColor(0x11, 0x22, 0x33) });
    window->ApplyEffect(false);
    Rescan();
    ASSERT_TRUE(window->IsRestoreDone());
    // The recovery's steps after the restore, as the event loop would run them.
    for(int i = 0; i < 40 && !steps.steps.empty(); i++)
    {
        RunPosted();
        steps.RunNext();
    }
    RunPosted();
    for(const auto& device : demo)
    {
        ASSERT_NE(DeviceRowOf(device.get()), nullptr) << device->GetName();
        EXPECT_EQ(DeviceRowOf(device.get())->data(0, StatusRole).toString().toStdString(), GroupControlledLabel("Wave").toStdString()) << device->GetName();
    }
}

namespace
{

// The effects of the demo devices, one each, in the devices' order.
const char* const SEVEN_EFFECTS[] = { "Breathing", "Wave", "Rainbow", "Meteor", "Rotate Star", "Cycling", "Raining" };

} // namespace

// The status line says "synced" only while the panel shows what the selection
// runs: a card of another effect waits to be applied, the apply syncs it.
TEST_F(WindowStartUp, ACardClickWaitsForTheApply)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    KervaniDashboard* dash = window->Dashboard();
    ASSERT_EQ(dash->CurrentEffectStatus(), EffectStatus::Running) << StatusLine()->text().toStdString();
    const QString running = dash->CurrentEffect();
    for(const char* effect : { "Meteor", "Rainbow" })
    {
        SCOPED_TRACE(effect);
        ASSERT_NE(QString::fromLatin1(effect), running);
        ASSERT_NE(Card(effect), nullptr);
        Card(effect)->click();
        EXPECT_EQ(dash->CurrentEffectStatus(), EffectStatus::Pending);
        EXPECT_TRUE(StatusLine()->text().startsWith(QStringLiteral("●  待应用"))) << StatusLine()->text().toStdString();
        ButtonWithText(dash->findChild<QWidget*>("effectsSidePage"), "应用灯效")->click();
        EXPECT_EQ(dash->CurrentEffectStatus(), EffectStatus::Running);
        EXPECT_TRUE(StatusLine()->text().startsWith(QStringLiteral("●  已同步"))) << StatusLine()->text().toStdString();
    }
}

// While the window detects its devices, and after the scan until the restore
// has put back what ran, the cards take no pick, and look it: a pick then
// would go nowhere, or be overrun by the restore. After the restore a card
// click picks its effect.
TEST_F(WindowStartUp, CardsTakeNoPickUntilTheRestore)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    KervaniDashboard* dash   = window->Dashboard();
    auto              dimmed = [](QWidget* widget) {
        for(; widget != nullptr; widget = widget->parentWidget())
        {
            auto* dim = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
            if(dim != nullptr && dim->opacity() < 1.0)
            {
                return true;
            }
        }
        return false;
    };
    auto refused = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(Card("Meteor"), nullptr);
        const QString before = dash->CurrentEffect();
        ASSERT_NE(before, "Meteor");
        EXPECT_FALSE(Card("Meteor")->isEnabled());
        EXPECT_TRUE(dimmed(Card("Meteor")));
        QTest::mouseClick(Card("Meteor"), Qt::LeftButton);
        EXPECT_EQ(dash->CurrentEffect(), before);
        EXPECT_FALSE(Card("Meteor")->isChecked());
    };
    // The devices found so far are listed while the pass runs on.
    window->ApplyDeviceList();
    ASSERT_EQ(StatusLine()->text(), "●  正在检测设备...");
    refused("while the devices are detected");
    RunThrough("scan end");
    ASSERT_NE(StatusLine()->text(), "●  正在检测设备...");
    ASSERT_FALSE(window->IsRestoreDone());
    refused("after the scan, before the restore");

    RunThrough("restore");
    ASSERT_TRUE(window->IsRestoreDone());
    ASSERT_NE(Card("Meteor"), nullptr);
    EXPECT_TRUE(Card("Meteor")->isEnabled());
    EXPECT_FALSE(dimmed(Card("Meteor")));
    QTest::mouseClick(Card("Meteor"), Qt::LeftButton);
    EXPECT_EQ(dash->CurrentEffect(), "Meteor");
}

// A card only picked in the seconds after the restore stays a pick: the
// scan's recovery that ends then puts back what ran and saves nothing, on a
// first start and on a start after an Apply on a group, with one device
// selected too.
TEST_F(WindowStartUp, APickDuringTheScanRecoveryIsNotApplied)
{
    const struct
    {
        const char* what;
        bool        group_applied; // before the start
        bool        keyboard_only; // selected at the pick
    } rows[] = {
        { "first start", false, false },
        { "first start, the keyboard selected", false, true },
        { "a start after an Apply on a group", true, false },
    };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        env.dir.WriteFile("Lumivex.json", R"({"Kervani": {"layout": "kervani"}})");
        std::filesystem::remove(env.dir.File("kv_last_effect.json"));
        env.store.LoadSettings(env.dir.File("Lumivex.json"));
        NewDemoDevices();
        steps.steps.clear();
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        RunThrough("restore");
        if(row.group_applied)
        {
            ASSERT_NO_FATAL_FAILURE(ApplyRainbowToANewGroup());
            Restart();
        }
        ASSERT_FALSE(steps.Pending("serial recovery").empty()) << "the recovery is still to end";
        KervaniDashboard* dash = window->Dashboard();
        if(row.keyboard_only)
        {
            ASSERT_TRUE(dash->SelectDevicesByLocation({ QString::fromStdString(demo[0]->GetLocation()) }));
        }
        const std::optional<std::string> file = env.dir.ReadFile("kv_last_effect.json");
        std::vector<QString>             ran;
        for(const auto& device : demo)
        {
            const EffectRouterDeviceState* state = KervaniEffectRouter::Instance()->State(device.get());
            ran.push_back(state != nullptr ? state->effect : QString());
        }
        ASSERT_NE(Card("Meteor"), nullptr);
        Card("Meteor")->click();
        ASSERT_EQ(dash->CurrentEffect(), "Meteor");
        log.Clear();
        for(int i = 0; i < 60 && !log.Has(LL_INFO, "[Kervani] serial recovery: done"); i++)
        {
            ASSERT_TRUE(steps.RunNext());
        }
        ASSERT_TRUE(log.Has(LL_INFO, "[Kervani] serial recovery: done"));
        EXPECT_FALSE(log.Has(LL_INFO, "[Kervani] apply normal effect"));
        for(std::size_t i = 0; i < demo.size(); i++)
        {
            const EffectRouterDeviceState* state = KervaniEffectRouter::Instance()->State(demo[i].get());
            EXPECT_EQ(state != nullptr ? state->effect : QString(), ran[i]) << demo[i]->GetName();
        }
        EXPECT_EQ(env.dir.ReadFile("kv_last_effect.json"), file) << "nothing saved";
        EXPECT_EQ(dash->CurrentEffect(), "Meteor") << "the pick waits on the panel";
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }
}

// "Synced" compares everything the selection runs with the panel: with music
// running, the music is what its devices run, so the Normal tab's effect is
// not synced to them, after a selection move either; two devices on the
// panel's effect, one of them at another brightness, wait to be applied.
TEST_F(WindowStartUp, TheLineComparesWhatTheSelectionRuns)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    KervaniDashboard* dash     = window->Dashboard();
    const QString     keyboard = QString::fromStdString(demo[0]->GetLocation());
    const QString     mouse    = QString::fromStdString(demo[3]->GetLocation());
    dash->SelectDefaultGroup();
    ButtonWithText(dash, "高级")->click();
    ButtonWithText(dash, "启动灯效")->click();
    ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
    EXPECT_EQ(dash->CurrentEffectStatus(), EffectStatus::Running) << "the music runs on the selection";
    // The Normal tab's panel holds a normal effect, the selection runs the music.
    auto* tree = dash->findChild<DeviceTreeWidget*>();
    const std::function<void()> moves[] = {
        [&]() { ButtonWithText(dash, "普通")->click(); },
        [&]() { ClickRow(tree, DeviceRowOf(demo[3].get()), 60); },
        [&]() { ClickRow(tree, DeviceRowOf(demo[3].get())->parent(), 60); },
    };
    for(const auto& move : moves)
    {
        move();
        QCoreApplication::processEvents();
        ASSERT_NE(dash->CurrentEffect(), "Music");
        EXPECT_FALSE(StatusLine()->text().startsWith(QStringLiteral("●  已同步")))
            << dash->CurrentEffect().toStdString() << ": " << StatusLine()->text().toStdString();
        // Nor does it still say the music runs: the panel's effect is not applied yet.
        EXPECT_EQ(dash->CurrentEffectStatus(), EffectStatus::Pending) << StatusLine()->text().toStdString();
    }
    window->EffectsPage()->StopMusic(false);

    const struct
    {
        int          brightness; // the mouse's, after both ran the panel's
        EffectStatus status;
    } rows[] = { { 100, EffectStatus::Running }, { 40, EffectStatus::Pending } };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.brightness);
        ASSERT_TRUE(dash->SelectDevicesByLocation({ keyboard, mouse }));
        dash->SetCurrentEffect("Breathing", QColor(255, 0, 0), 100, 50, 1, { QColor(255, 0, 0) });
        window->ApplyEffect(false);
        ASSERT_EQ(dash->CurrentEffectStatus(), EffectStatus::Running) << StatusLine()->text().toStdString();
        ASSERT_TRUE(dash->SelectDevicesByLocation({ mouse }));
        dash->SetCurrentEffect("Breathing", QColor(255, 0, 0), row.brightness, 50, 1, { QColor(255, 0, 0) });
        window->ApplyEffect(false);
        ASSERT_TRUE(dash->SelectDevicesByLocation({ keyboard, mouse }));
        EXPECT_EQ(dash->CurrentEffectStatus(), row.status) << StatusLine()->text().toStdString();
    }

    // A tab switch puts the other tab's effect in the panel, and the line follows it.
    ASSERT_TRUE(dash->SelectDevicesByLocation({ keyboard }));
    ASSERT_EQ(dash->CurrentEffectStatus(), EffectStatus::Running) << StatusLine()->text().toStdString();
    const struct
    {
        const char*  tab;
        EffectStatus status;
    } tabs[] = { { "高级", EffectStatus::Pending }, { "普通", EffectStatus::Running } };
    for(const auto& tab : tabs)
    {
        SCOPED_TRACE(tab.tab);
        ButtonWithText(dash, tab.tab)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dash->CurrentEffectStatus(), tab.status)
            << dash->CurrentEffect().toStdString() << ": " << StatusLine()->text().toStdString();
    }
}

// Seven devices on seven effects, then a restart: the panel shows what the
// focused device runs, as the preview card does; the line never says synced
// for the selection of all seven; the default group's row does not name an
// effect none of them runs; each device row chosen alone loads and syncs its
// own effect.
TEST_F(WindowStartUp, SevenEffectsOverARestart)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    ASSERT_EQ(demo.size(), std::size(SEVEN_EFFECTS));
    for(std::size_t i = 0; i < demo.size(); i++)
    {
        KervaniDashboard* dash = window->Dashboard();
        ASSERT_TRUE(dash->SelectDevicesByLocation({ QString::fromStdString(demo[i]->GetLocation()) }));
        ASSERT_NE(Card(SEVEN_EFFECTS[i]), nullptr) << SEVEN_EFFECTS[i];
        Card(SEVEN_EFFECTS[i])->click();
        ButtonWithText(dash->findChild<QWidget*>("effectsSidePage"), "应用灯效")->click();
        ASSERT_EQ(dash->CurrentEffectStatus(), EffectStatus::Running) << SEVEN_EFFECTS[i];
    }

    Restart();
    ASSERT_TRUE(window->IsRestoreDone());
    QCoreApplication::processEvents();
    KervaniDashboard* dash   = window->Dashboard();
    auto*             canvas = dash->findChild<PreviewCanvas*>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(dash->SelectedControllers().size(), demo.size());
    EXPECT_NE(dash->CurrentEffectStatus(), EffectStatus::Running) << StatusLine()->text().toStdString();
    EXPECT_EQ(canvas->effect, dash->CurrentEffect());
    for(QTreeWidgetItemIterator it(dash->findChild<DeviceTreeWidget*>()); *it != nullptr; ++it)
    {
        if(IsGroupRow(*it) && (*it)->childCount() > 0)
        {
            EXPECT_NE((*it)->data(0, StatusRole).toString(), EffectLabel("Static")) << "no device runs Static";
        }
    }

    for(std::size_t i = 0; i < demo.size(); i++)
    {
        SCOPED_TRACE(SEVEN_EFFECTS[i]);
        ASSERT_TRUE(dash->SelectDevicesByLocation({ QString::fromStdString(demo[i]->GetLocation()) }));
        EXPECT_EQ(dash->CurrentEffect(), SEVEN_EFFECTS[i]);
        EXPECT_EQ(dash->CurrentEffectStatus(), EffectStatus::Running) << StatusLine()->text().toStdString();
        ASSERT_NE(Card(SEVEN_EFFECTS[i]), nullptr);
        EXPECT_TRUE(Card(SEVEN_EFFECTS[i])->isChecked());
    }
}

// The count box of the zones page takes only what the zone takes: the
// keyboard's fixed zone keeps its count and says so, a header's zone and a
// zone resizable for effects only (its own minimum and maximum) take the
// count. What the page says is on the screen, over the window's lower edge.
TEST_F(WindowStartUp, ZoneCountBoxHoldsToTheZone)
{
    window = std::make_unique<KervaniWindow>(nullptr, env.services);
    RunThrough("restore");
    window->resize(1280, 820);
    window->show();
    KervaniDashboard* dash = window->Dashboard();
    struct Case
    {
        std::size_t device;
        int         zone;
        const char* typed;
        bool        fixed;
        uint32_t    effects_only_range[2]; // {min, max} of a zone made resizable for effects only; {0, 0}: as it is
    };
    const Case cases[] = {
        { 0, 0, "20", true, { 0, 0 } },
        { DEMO_ARGB, RESIZABLE_ZONE, "33", false, { 0, 0 } },
        { DEMO_ARGB, RESIZABLE_ZONE, "7", false, { 2, 12 } },
    };
    for(const Case& c : cases)
    {
        RGBController* device = demo[c.device].get();
        SCOPED_TRACE(device->GetName() + " typed " + c.typed);
        if(c.effects_only_range[1] != 0)
        {
            zone& effects_only = device->zones[static_cast<std::size_t>(c.zone)];
            effects_only.flags = (effects_only.flags & ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE))
                               | ZONE_FLAG_RESIZE_EFFECTS_ONLY;
            effects_only.leds_min = c.effects_only_range[0];
            effects_only.leds_max = c.effects_only_range[1];
            dash->UpdateLayoutSummary();
        }
        const int before = static_cast<int>(device->GetLEDsInZone(static_cast<uint32_t>(c.zone)));
        dash->findChild<DeviceTreeWidget*>()->setCurrentItem(DeviceRowOf(device), 0, QItemSelectionModel::ClearAndSelect);
        QComboBox* combo = LedGroupProbe::OverviewCombo(*dash);
        QSpinBox*  box   = LedGroupProbe::OverviewBox(*dash);
        ASSERT_NE(combo, nullptr);
        const int entry = combo->findData(QStringLiteral("0:%1").arg(c.zone));
        ASSERT_GE(entry, 0);
        combo->setCurrentIndex(entry);
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        const int wanted = QString::fromLatin1(c.typed).toInt();
        EXPECT_EQ(box->value(), c.fixed ? before : wanted);
        if(c.effects_only_range[1] != 0)
        {
            EXPECT_EQ(box->minimum(), static_cast<int>(c.effects_only_range[0]));
            EXPECT_EQ(box->maximum(), static_cast<int>(c.effects_only_range[1]));
        }

        QStringList messages;
        const QMetaObject::Connection listen =
            QObject::connect(dash, &KervaniDashboard::StatusMessage, [&messages](const QString& text) { messages.append(text); });
        ButtonWithText(box->parentWidget(), "应用")->click();
        QObject::disconnect(listen);
        const int now = c.fixed ? before : wanted;
        // A zone resizable for effects only drives one LED whatever its count.
        EXPECT_EQ(device->GetZone(static_cast<uint32_t>(c.zone)).leds_count, static_cast<uint32_t>(now));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.back(), c.fixed ? QStringLiteral("区域 %1 已经是 %2 颗 LED").arg(c.zone + 1).arg(now)
                                           : QStringLiteral("区域灯珠数已应用"));
        auto* notice = window->findChild<QLabel*>(QStringLiteral("statusNotice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), messages.back());
        EXPECT_TRUE(window->rect().contains(QRect(notice->mapTo(window.get(), QPoint(0, 0)), notice->size())));
    }
    window->ClearStatus();
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("statusNotice"))->isVisible()) << "gone with the text";
}

// Digits typed into the count box at any moment of the start, also split
// around a step, are all there once every start-up step has run.
TEST_F(WindowStartUp, ZoneCountTypedAtAnyMomentOfTheStartStays)
{
    struct Case
    {
        const char* what;
        const char* after;  // the step after which typing starts; empty: the devices listed, before the pass ends
        bool        split;  // one digit before the next step, the other after it
    };
    const Case cases[] = {
        { "devices listed", "", false },
        { "devices listed, split", "", true },
        { "scan end, split over the restore", "scan end", true },
        { "after the restore, split", "restore", true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        window.reset();
        steps.steps.clear();
        NewDemoDevices();
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        KervaniDashboard* dash = window->Dashboard();
        if(std::string(c.after).empty())
        {
            window->OnResourceUpdated(5);
            ASSERT_TRUE(QTest::qWaitFor([dash]() { return dash->FocusedController() != nullptr; }, BACKSTOP_MS));
        }
        else
        {
            RunThrough(c.after);
        }
        dash->findChild<DeviceTreeWidget*>()->setCurrentItem(DeviceRowOf(Argb()), 0, QItemSelectionModel::ClearAndSelect);
        QComboBox* combo = LedGroupProbe::OverviewCombo(*dash);
        QSpinBox*  box   = LedGroupProbe::OverviewBox(*dash);
        const int  entry = combo->findData(QStringLiteral("0:%1").arg(RESIZABLE_ZONE));
        ASSERT_GE(entry, 0);
        combo->setCurrentIndex(entry);
        box->selectAll();
        QTest::keyClicks(box, c.split ? "3" : "33");
        bool typed_second = !c.split;
        for(int i = 0; i < 30 && !steps.steps.empty(); i++)
        {
            steps.RunNext();
            QCoreApplication::processEvents();
            if(!typed_second)
            {
                QTest::keyClicks(box, "3");
                typed_second = true;
            }
        }
        if(!typed_second)
        {
            QTest::keyClicks(box, "3");
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(box->value(), 33);
        EXPECT_EQ(box->text(), QStringLiteral("33"));
        const int shown = combo->currentIndex();
        ASSERT_GE(shown, 0);
        EXPECT_TRUE(combo->itemData(shown).toString().endsWith(QStringLiteral(":%1").arg(RESIZABLE_ZONE)));
    }
}

// The screen effect runs again after a restart, and the rows of its devices
// say so, not the name of the mode their hardware was left in: on two devices
// each row, on the default group every row as the group's.
TEST_F(WindowStartUp, RowsShowTheScreenEffectAfterARestart)
{
    const QString keyboard = QString::fromStdString(demo[0]->GetLocation());
    const QString mouse    = QString::fromStdString(demo[3]->GetLocation());
    const struct
    {
        const char* what;
        int         group;
        QString     label; // of a target's row
    } rows[] = {
        { "on two devices", -1, EffectLabel("Video") },
        { "on the default group", 1, GroupControlledLabel("Video") },
    };
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        steps.steps.clear();
        NewDemoDevices();
        env.dir.WriteFile("kv_video_state.json",
                          QStringLiteral(R"({"running":true,"file_source":false,"group_id":%1,"targets":["%2","%3"]})")
                              .arg(row.group)
                              .arg(keyboard, mouse)
                              .toStdString());
        window = std::make_unique<KervaniWindow>(nullptr, env.services);
        for(int i = 0; i < 60 && !steps.steps.empty(); i++)
        {
            steps.RunNext();
        }
        KervaniDashboard* dash = window->Dashboard();
        ASSERT_TRUE(dash->IsScreenEffectRunning());
        for(const auto& device : demo)
        {
            const bool target = row.group >= 0 || device.get() == demo[0].get() || device.get() == demo[3].get();
            if(target)
            {
                ASSERT_NE(DeviceRowOf(device.get()), nullptr);
                EXPECT_EQ(DeviceRowOf(device.get())->data(0, StatusRole).toString(), row.label) << device->GetName();
            }
        }
        dash->ToggleScreenEffect();
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }
}
