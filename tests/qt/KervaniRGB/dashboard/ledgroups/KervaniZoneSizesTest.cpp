#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>

#include "DashboardFixture.h"
#include "FakeRGBController.h"
#include "LedGroupProbe.h"
#include "LogRecorder.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "WindowFixture.h"

using json = nlohmann::json;

namespace
{

// A header controller with zones of 30, 0 and 24 LEDs, each resizable.
void AddHeaderZones(FakeRGBController& device)
{
    for(auto [name, count] : { std::pair{ "Header 1", 30u }, std::pair{ "Header 2", 0u }, std::pair{ "Header 3", 24u } })
    {
        device.AddZone(name, count, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
        device.zones.back().leds_max = 512;
    }
    device.AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    device.location = "HID: header";
}

json Section(SettingsManager& store)
{
    return store.GetSettings("Kervani");
}

// A dashboard over the header device, with a settings store of its own.
struct ZoneSizeFixture : DashboardTestEnv
{
    explicit ZoneSizeFixture(bool client = false)
    {
        AddHeaderZones(device);
        dir.WriteFile("Lumivex.json", R"({"Kervani": {"zone_sizes": {"HID: other": [5]}}})");
        store.LoadSettings(dir.File("Lumivex.json"));
        KervaniDashboardServices services;
        services.settings         = &store;
        services.is_local_client  = [client]() { return client; };
        services.write_zone_state = [this](const QString& key, const std::vector<int>& sizes) {
            state_writes.push_back(key.toStdString() + "=" + json(sizes).dump());
        };
        dashboard.SetServices(services);
        dashboard.SetDeviceList({ &device });
        env.Set("XDG_DATA_HOME", dir.Path().string());
    }

    FakeRGBController        device;
    TempConfigDir            dir;
    SettingsManager          store;
    std::vector<std::string> state_writes;
    KervaniDashboard         dashboard;
};

} // namespace

TEST(ZoneSizes, OverviewCountLandsInTheKeyTheStateFileAndTheWindowsMap)
{
    QtTestApp();
    WindowTestServices setup(R"({"Kervani": {"layout": "kervani", "zone_sizes": {"HID: other": [5, 6]}}})");
    setup.dir.WriteFile("kv_zone_sizes.json", R"({"HID: other": [5, 6]})");
    FakeRGBController device;
    AddHeaderZones(device);
    setup.scanned = { &device };
    {
        KervaniWindow window(nullptr, setup.services);
        auto*         dashboard = window.findChild<KervaniDashboard*>("dashboard");
        ASSERT_NE(dashboard, nullptr);
        window.ApplyDeviceList();
        dashboard->UpdateLayoutSummary();
        QComboBox* combo = LedGroupProbe::OverviewCombo(*dashboard);
        ASSERT_EQ(combo->count(), 3);
        combo->setCurrentIndex(combo->findData(QStringLiteral("0:1")));
        LedGroupProbe::OverviewBox(*dashboard)->setValue(12);
        QSignalSpy status(dashboard, &KervaniDashboard::StatusMessage);
        dashboard->ApplyZoneOverviewSize();

        EXPECT_EQ(device.GetLEDsInZone(1), 12u);
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status.front().front().toString(), QStringLiteral("区域灯珠数已应用"));
        const json expected = { { "HID: header", { 30, 12, 24 } }, { "HID: other", { 5, 6 } } };
        EXPECT_EQ(Section(setup.store)["zone_sizes"], expected);
        EXPECT_EQ(json::parse(setup.dir.ReadFile("kv_zone_sizes.json").value()), expected);
        EXPECT_EQ(window.CurrentSettings().zone_sizes["HID: header"], (std::vector<int>{ 30, 12, 24 }));

        // The window's own save keeps the counts.
        window.SaveSettings();
        EXPECT_EQ(Section(setup.store)["zone_sizes"], expected);
    }
    setup.store.LoadSettings(setup.dir.File("Lumivex.json"));
    KervaniWindow again(nullptr, setup.services);
    EXPECT_EQ(again.CurrentSettings().zone_sizes["HID: header"], (std::vector<int>{ 30, 12, 24 }));
}

TEST(ZoneSizes, ZoneOutOfRangeOrNoDeviceChangesNothing)
{
    ZoneSizeFixture f;
    QSignalSpy      status(&f.dashboard, &KervaniDashboard::StatusMessage);
    f.dashboard.ApplyZoneSize(&f.device, 3, 7);
    f.dashboard.ApplyZoneSize(&f.device, -1, 7);
    EXPECT_EQ(status.size(), 0) << "a zone index at the count is silent";
    f.dashboard.ApplyZoneSize(nullptr, 0, 7);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.front().front().toString(), QStringLiteral("请先选中设备或灯效组"));
    EXPECT_EQ(Section(f.store)["zone_sizes"], json({ { "HID: other", { 5 } } }));
    EXPECT_TRUE(f.state_writes.empty());
}

TEST(ZoneSizes, ClientModeResizesAtOnceAndSavesOnce200msLater)
{
    ZoneSizeFixture f(true);
    LogRecorder     log;
    QSignalSpy      status(&f.dashboard, &KervaniDashboard::StatusMessage);
    f.dashboard.ApplyZoneSize(&f.device, 2, 40);
    EXPECT_EQ(f.device.GetLEDsInZone(2), 40u) << "the device object forwards the resize";
    EXPECT_EQ(status.size(), 1) << "reported at once";
    EXPECT_FALSE(Section(f.store)["zone_sizes"].contains("HID: header")) << "not saved yet";

    ASSERT_TRUE(SpinUntil([&]() { return !f.state_writes.empty(); }));
    SpinUntil([]() { return false; }, 300);
    EXPECT_EQ(f.state_writes, std::vector<std::string>{ "HID: header=[30,0,40]" });
    EXPECT_EQ(Section(f.store)["zone_sizes"]["HID: header"], json({ 30, 0, 40 }));
    EXPECT_EQ(log.Count(LL_INFO, "[Kervani] zone sizes saved: key=HID: header zones=3"), 1u);
}

TEST(ZoneSizes, PanelKeysByNameOrBoardDesignationAndKeepsEarlierCounts)
{
    struct Case
    {
        const char*      name;
        json             saved; // the list under the key before
        int              zone;
        int              count;
        const char*      key;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        { "Fake Device", nullptr, 1, 12, "Fake Device", { 30, 12, 24 } },
        { "KERVANI B650 Internal USB", nullptr, 0, 20, "KERVANI B650", { 20, 0, 24 } },
        { "Fake Device", { 7, 8 }, 0, 9, "Fake Device", { 9, 8, 24 } },
    };
    for(const Case& c : cases)
    {
        ZoneSizeFixture f;
        f.device.name = c.name;
        if(!c.saved.is_null())
        {
            json section                   = Section(f.store);
            section["zone_sizes"][c.key] = c.saved;
            f.store.SetSettings("Kervani", section);
        }
        auto* combo = new QComboBox(&f.dashboard);
        for(int i = 0; i < 3; i++)
        {
            combo->addItem(QString::number(i), i);
        }
        combo->setCurrentIndex(c.zone);
        auto* box = new QSpinBox(&f.dashboard);
        box->setRange(0, 512);
        box->setValue(c.count);
        LedGroupProbe::PanelZoneCombo(f.dashboard) = combo;
        LedGroupProbe::PanelZoneBox(f.dashboard)   = box;

        f.dashboard.ApplyPanelZoneSize();
        EXPECT_EQ(Section(f.store)["zone_sizes"][c.key], json(c.sizes)) << c.name;
        EXPECT_EQ(Section(f.store)["zone_sizes"]["HID: other"], json({ 5 })) << c.name;
        EXPECT_EQ(f.device.GetLEDsInZone(static_cast<uint32_t>(c.zone)), static_cast<uint32_t>(c.count)) << c.name;
        EXPECT_FALSE(f.dir.Exists("KervaniRGB/service_config/Lumivex.json")) << "no service copy is created";
    }
}

TEST(ZoneSizes, PanelApplyButtonResizesTheChosenZone)
{
    ZoneSizeFixture f;
    f.dashboard.SetEnabledControllers({ &f.device });
    QComboBox* zones = LedGroupProbe::PanelZoneCombo(f.dashboard);
    ASSERT_TRUE(zones != nullptr && LedGroupProbe::PanelZoneApply(f.dashboard) != nullptr);
    ASSERT_EQ(zones->count(), 3);
    zones->setCurrentIndex(1);
    LedGroupProbe::PanelZoneBox(f.dashboard)->setValue(12);

    LedGroupProbe::PanelZoneApply(f.dashboard)->click();
    EXPECT_EQ(f.device.GetLEDsInZone(1), 12u);
    EXPECT_EQ(Section(f.store)["zone_sizes"]["Fake Device"], json({ 30, 12, 24 }));
    EXPECT_EQ(zones->itemText(1), QStringLiteral("Header 2 · 12 颗")) << "the panel shows the new count";
}

TEST(ZoneSizes, ServiceCopyIsUpdatedInPlaceOfItsMemberOnlyWhenItParses)
{
    const std::string service = "KervaniRGB/service_config/Lumivex.json";
    struct Case
    {
        const char* text;
        const char* expected; // the file afterwards; nullptr: as it was
    };
    const Case cases[] = {
        { R"({"Server": {"port": 6742}, "Kervani": {"autostart": true, "zone_sizes": {"X": [1]}}})",
          R"({"Kervani": {"autostart": true, "zone_sizes": {"Fake Device": [30, 12, 24], "X": [1]}}, "Server": {"port": 6742}})" },
        { R"({"Server": {"port": 6742})", nullptr },
        { R"([1, 2])", nullptr },
        { R"({"Kervani": "corrupt"})", nullptr },
    };
    for(const Case& c : cases)
    {
        ZoneSizeFixture f;
        f.dir.WriteFile(service, c.text);
        auto* combo = new QComboBox(&f.dashboard);
        combo->addItem(QStringLiteral("1"), 1);
        auto* box = new QSpinBox(&f.dashboard);
        box->setRange(0, 512);
        box->setValue(12);
        LedGroupProbe::PanelZoneCombo(f.dashboard) = combo;
        LedGroupProbe::PanelZoneBox(f.dashboard)   = box;
        LogRecorder log;

        f.dashboard.ApplyPanelZoneSize();
        const std::string after = f.dir.ReadFile(service).value_or("");
        if(c.expected == nullptr)
        {
            EXPECT_EQ(after, c.text) << c.text;
            EXPECT_EQ(log.Count(LL_ERROR, "[Kervani] service zone sizes not written"), 1u) << c.text;
        }
        else
        {
            EXPECT_EQ(json::parse(after), json::parse(c.expected)) << c.text;
        }
        EXPECT_EQ(Section(f.store)["zone_sizes"]["Fake Device"], json({ 30, 12, 24 })) << "the key is written all the same";
    }
}
