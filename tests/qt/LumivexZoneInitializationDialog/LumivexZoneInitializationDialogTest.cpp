#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "FakeRGBController.h"
#include "LogRecorder.h"
#include "LumivexZoneInitializationDialog.h"
#include "QtTestApp.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{
// Acts on the zone widget of the modal container once it is open; reports
// whether a container opened at all.
struct ContainerAction
{
    std::function<void(LumivexZoneInitializationDialog*)> act;
    bool                                                  opened = false;
    QTimer                                                poll;

    explicit ContainerAction(std::function<void(LumivexZoneInitializationDialog*)> what) : act(std::move(what))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if(modal == nullptr || opened)
            {
                return;
            }
            opened = true;
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Zone Initialization"));
            EXPECT_EQ(modal->minimumSize(), QSize(600, 480));
            auto* widget = modal->findChild<LumivexZoneInitializationDialog*>();
            if(widget == nullptr)
            {
                modal->reject();
                return;
            }
            act(widget);
        });
        poll.start(10);
    }
};
}

class ZoneInitializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        strip.name = "Strip Controller";
        strip.AddZone("Header 1", 0, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
        strip.AddZone("Header 2", 120, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
        strip.AddZone("Fixed", 8);
        strip.zones[1].leds_max = 300;
        strip.zones[0].leds_max = 300;
        strip.zones[1].leds_min = 0;
        resources->GetRGBControllers().push_back(&strip);
    }
    void TearDown() override { resources->GetRGBControllers().clear(); }

    void Restart(const json& settings)
    {
        TearDown();
        resources.reset();
        resources = MakeTempResourceManager(config, settings);
        resources->GetRGBControllers().push_back(&strip);
    }

    json StoredSetting()
    {
        return resources->GetSettingsManager()->GetSettings("UserInterface").value("run_zone_checks", json());
    }

    TempConfigDir                    config;
    std::unique_ptr<ResourceManager> resources = MakeTempResourceManager(config, json::object());
    FakeRGBController                strip;
};

TEST_F(ZoneInitializationTest, ListsZonesThatMaySetTheirSizeAndHaveNot)
{
    FakeRGBController other;
    const struct
    {
        uint32_t flags;
        bool     listed;
    } cases[] = {
        {ZONE_FLAG_RESIZE_EFFECTS_ONLY, true},
        {ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE, true},
        {ZONE_FLAG_RESIZE_EFFECTS_ONLY | ZONE_FLAG_MANUALLY_CONFIGURED_SIZE, false},
        {ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE | ZONE_FLAG_MANUALLY_CONFIGURED_SIZE, false},
        {0, false},
    };
    for(const auto& c : cases)
    {
        other.AddZone("Z", 4, c.flags);
    }
    const ZoneInitializationList list = LumivexZoneInitializationDialog::UnconfiguredZones({&strip, nullptr, &other});
    ZoneInitializationList       expected = {{0, &strip}, {1, &strip}, {0, &other}, {1, &other}};
    EXPECT_EQ(list, expected);
}

TEST_F(ZoneInitializationTest, RowsShowTheDeviceZoneAndCurrentSize)
{
    ZoneInitializationList          zones = LumivexZoneInitializationDialog::UnconfiguredZones({&strip});
    LumivexZoneInitializationDialog widget(nullptr, &zones);
    auto*                           table = widget.findChild<QTableWidget*>("zones_table");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("Size"));
    EXPECT_EQ(qobject_cast<QLabel*>(table->cellWidget(1, 0))->text(), QStringLiteral("Strip Controller"));
    EXPECT_EQ(qobject_cast<QLabel*>(table->cellWidget(1, 1))->text(), QStringLiteral("Header 2"));
    auto* size = qobject_cast<QSpinBox*>(table->cellWidget(1, 2));
    EXPECT_EQ(size->value(), 120);
    EXPECT_EQ(size->minimum(), 0);
    EXPECT_EQ(size->maximum(), 300);
}

// Only the boolean false skips the check.
TEST_F(ZoneInitializationTest, RunsUnlessSwitchedOff)
{
    const struct
    {
        json setting;
        bool opens;
    } cases[] = {{false, false}, {true, true}, {nullptr, true}, {"no", true}, {0, true}};
    for(const auto& c : cases)
    {
        json ui = json::object();
        if(!c.setting.is_null())
        {
            ui["run_zone_checks"] = c.setting;
        }
        Restart({{"UserInterface", ui}});
        LogRecorder     log;
        ContainerAction answer([](LumivexZoneInitializationDialog* w) {
            w->findChild<QPushButton*>("ignore_button")->click();
        });
        LumivexZoneInitializationDialog::RunZoneChecks(nullptr);
        EXPECT_EQ(answer.opened, c.opens) << c.setting.dump();
        EXPECT_EQ(log.Has(LL_DEBUG, "[LumivexZoneInitializationDialog] Skipping zones sizes checks."), !c.opens);
        if(c.opens)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, "[LumivexZoneInitializationDialog] Zones checks finished: 2 unconfigured zone(s)."));
        }
    }
}

TEST_F(ZoneInitializationTest, NothingToSizeOpensNothing)
{
    resources->GetRGBControllers().clear();
    LogRecorder     log;
    ContainerAction answer([](LumivexZoneInitializationDialog* w) { w->findChild<QPushButton*>("save_button")->click(); });
    LumivexZoneInitializationDialog::RunZoneChecks(nullptr);
    EXPECT_FALSE(answer.opened);
    EXPECT_TRUE(log.Has(LL_DEBUG, "[LumivexZoneInitializationDialog] Zones checks finished: 0 unconfigured zone(s)."));
    EXPECT_FALSE(config.ReadFile("Configuration.json").has_value());
}

TEST_F(ZoneInitializationTest, SaveSizesEveryZoneAndCanSwitchTheCheckOff)
{
    ContainerAction answer([](LumivexZoneInitializationDialog* w) {
        auto* table = w->findChild<QTableWidget*>("zones_table");
        qobject_cast<QSpinBox*>(table->cellWidget(0, 2))->setValue(60);
        w->findChild<QCheckBox*>("do_not_show_again_checkbox")->setChecked(true);
        w->findChild<QPushButton*>("save_button")->click();
    });
    LumivexZoneInitializationDialog::RunZoneChecks(nullptr);
    ASSERT_TRUE(answer.opened);
    EXPECT_EQ(strip.GetZoneLEDsCount(0), 60u);
    EXPECT_EQ(strip.GetZoneLEDsCount(1), 120u);
    // An unchanged size is configured too.
    EXPECT_NE(strip.GetZoneFlags(1) & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE, 0u);
    EXPECT_EQ(StoredSetting(), json(false));
    EXPECT_TRUE(config.ReadFile("Configuration.json").has_value());
    EXPECT_TRUE(LumivexZoneInitializationDialog::UnconfiguredZones({&strip}).empty());
}

TEST_F(ZoneInitializationTest, SaveSkipsDevicesFreedWhileOpen)
{
    auto* gone = new FakeRGBController();
    gone->name = "Gone";
    gone->AddZone("Header", 0, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
    gone->zones[0].leds_max = 300;
    resources->GetRGBControllers().push_back(gone);
    ContainerAction answer([&](LumivexZoneInitializationDialog* w) {
        auto* table = w->findChild<QTableWidget*>("zones_table");
        EXPECT_EQ(table->rowCount(), 3);
        for(int row = 0; row < table->rowCount(); row++)
        {
            qobject_cast<QSpinBox*>(table->cellWidget(row, 2))->setValue(60);
        }
        // A detection pass hands over a new list and frees the old device.
        resources->GetRGBControllers() = {&strip};
        delete gone;
        w->findChild<QPushButton*>("save_button")->click();
    });
    LumivexZoneInitializationDialog::RunZoneChecks(nullptr);
    ASSERT_TRUE(answer.opened);
    EXPECT_EQ(strip.GetZoneLEDsCount(0), 60u);
    EXPECT_EQ(strip.GetZoneLEDsCount(1), 60u);
}

TEST_F(ZoneInitializationTest, IgnoreLeavesTheZonesAndKeepsTheCheck)
{
    ContainerAction answer([](LumivexZoneInitializationDialog* w) {
        qobject_cast<QSpinBox*>(w->findChild<QTableWidget*>("zones_table")->cellWidget(0, 2))->setValue(60);
        w->findChild<QPushButton*>("ignore_button")->click();
    });
    LumivexZoneInitializationDialog::RunZoneChecks(nullptr);
    ASSERT_TRUE(answer.opened);
    EXPECT_EQ(strip.GetZoneLEDsCount(0), 0u);
    EXPECT_EQ(strip.GetZoneFlags(0) & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE, 0u);
    EXPECT_EQ(StoredSetting(), json(true));
    EXPECT_EQ(LumivexZoneInitializationDialog::UnconfiguredZones({&strip}).size(), 2u);
}
