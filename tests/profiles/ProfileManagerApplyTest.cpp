#include "ProfileManager.h"

#include <shared_mutex>

#include "LogRecorder.h"
#include "ProfileFixture.h"
#include "RGBControllerJSON.h"

using json = nlohmann::json;

namespace
{

using ApplySavedTest = ProfileFixture;

TEST_F(ApplySavedTest, MatchesByLocationRuleAndIdentity)
{
    const struct
    {
        const char* saved_location;
        const char* live_location;
        const char* saved_name;
        uint32_t    live_flags;
        const char* saved_serial;
        bool        matches;
    } cases[] = {
        { "HID: /dev/hidraw1", "HID: /dev/hidraw5", "Strip", 0, "", true },
        { "I2C: bus-a, address 0x27", "I2C: bus-b, address 0x27", "Strip", 0, "", true },
        { "I2C: bus-a, address 0x28", "I2C: bus-a, address 0x27", "Strip", 0, "", false },
        { "I2C: bus-a", "I2C: bus-a", "Strip", 0, "", false },
        { "IP: 10.0.0.2", "IP: 10.0.0.2", "Strip", 0, "", true },
        { "IP: 10.0.0.2", "IP: 10.0.0.3", "Strip", 0, "", false },
        { "HID: /dev/hidraw1", "HID: /dev/hidraw1", "Other Name", 0, "", false },
        { "HID: /dev/hidraw1", "HID: /dev/hidraw1", "Other Name", CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME, "", true },
        { "HID: /dev/hidraw1", "HID: /dev/hidraw1", "Strip", 0, "S-2", false },
    };
    for(const auto& c : cases)
    {
        auto saved = MakeDevice(c.saved_name, c.saved_location, c.saved_serial);
        auto device = MakeDevice("Strip", c.live_location);
        device->flags = c.live_flags;
        EXPECT_EQ(store->ApplySavedController({ saved.get() }, device.get(), false, false), c.matches)
            << c.saved_location << " / " << c.live_location << " / " << c.saved_name;
    }
}

TEST_F(ApplySavedTest, FirstMatchingSavedDeviceWins)
{
    auto first  = MakeDevice("Strip", "HID: a");
    auto second = MakeDevice("Strip", "HID: b");
    first->SetAllColors(0x000011);
    second->SetAllColors(0x000022);
    auto device = MakeDevice("Strip", "HID: c");

    EXPECT_TRUE(store->ApplySavedController({ first.get(), second.get() }, device.get(), false, true));
    EXPECT_EQ(device->GetColor(0), 0x000011u);
}

TEST_F(ApplySavedTest, StateAppliesOnlyWhereCountsAgree)
{
    auto saved = MakeDevice("Strip", "HID: a");
    saved->modes[1].speed     = 7;
    saved->modes[1].colors    = { 0xABCDEF };
    saved->active_mode        = 1;
    saved->SetAllColors(0x0000FF);

    // Same shape: modes, active mode and colours are taken.
    auto same = MakeDevice("Strip", "HID: b");
    ASSERT_TRUE(store->ApplySavedController({ saved.get() }, same.get(), false, true));
    EXPECT_EQ(same->GetActiveMode(), 1);
    EXPECT_EQ(same->GetModeSpeed(1), 7u);
    EXPECT_EQ(same->GetModeColor(1, 0), 0xABCDEFu);
    EXPECT_EQ(same->GetColor(2), 0x0000FFu);
    EXPECT_TRUE(same->WaitForCount("UpdateMode", 1));
    EXPECT_TRUE(same->WaitForCount("UpdateLEDs", 1));

    // One mode more on the live side: modes stay, colours still follow.
    auto more = MakeDevice("Strip", "HID: c");
    more->AddMode("Breathing");
    ASSERT_TRUE(store->ApplySavedController({ saved.get() }, more.get(), false, true));
    EXPECT_EQ(more->GetActiveMode(), 0);
    EXPECT_EQ(more->GetModeSpeed(1), 0u);
    EXPECT_EQ(more->GetColor(0), 0x0000FFu);
}

TEST_F(ApplySavedTest, OutOfRangeSavedValuesNeverReachTheDevice)
{
    const struct
    {
        const char* what;
        void (*spoil)(RGBController&);
    } cases[] = {
        { "active mode past the list", [](RGBController& s) { s.active_mode = 9; } },
        { "negative active mode", [](RGBController& s) { s.active_mode = -3; } },
        { "speed above its maximum", [](RGBController& s) { s.modes[1].speed = 11; } },
        { "unknown colour mode", [](RGBController& s) { s.modes[1].color_mode = 7; } },
        { "unknown direction", [](RGBController& s) { s.modes[1].direction = 12; } },
        { "mode-specific colours above the maximum", [](RGBController& s) { s.modes[1].colors = { 1, 2, 3 }; } },
    };
    for(const auto& c : cases)
    {
        auto saved = MakeDevice("Strip", "HID: a");
        saved->active_mode = 1;
        saved->modes[1].speed = 5;
        c.spoil(*saved);
        auto device = MakeDevice("Strip", "HID: b");

        LogRecorder log;
        ASSERT_TRUE(store->ApplySavedController({ saved.get() }, device.get(), false, true)) << c.what;
        bool active_spoiled = saved->active_mode != 1;
        EXPECT_EQ(device->GetActiveMode(), active_spoiled ? 0 : 1) << c.what;
        EXPECT_EQ(device->GetModeSpeed(1), active_spoiled ? 5u : 0u) << c.what;
        EXPECT_EQ(device->GetModeColorsCount(1), 1u) << c.what;
        EXPECT_EQ(log.Count(LL_WARNING), 1u) << c.what;
    }
}

TEST_F(ApplySavedTest, PerZoneModesAreRangeChecked)
{
    auto saved  = MakeDevice("Strip", "HID: a");
    auto device = MakeDevice("Strip", "HID: b");
    for(RGBController* d : { static_cast<RGBController*>(saved.get()), static_cast<RGBController*>(device.get()) })
    {
        mode zone_mode;
        zone_mode.name      = "Wave";
        zone_mode.flags     = MODE_FLAG_HAS_SPEED;
        zone_mode.speed_max = 4;
        d->zones[0].modes   = { zone_mode };
    }
    saved->zones[0].modes[0].speed = 3;
    saved->zones[0].active_mode    = 0;

    ASSERT_TRUE(store->ApplySavedController({ saved.get() }, device.get(), false, true));
    EXPECT_EQ(device->GetZoneActiveMode(0), 0);
    EXPECT_EQ(device->GetZoneModeSpeed(0, 0), 3u);
    EXPECT_TRUE(device->WaitForCount("UpdateZoneMode", 1));

    saved->zones[0].active_mode = 4;
    {
        // The update thread may still be reading the zones in its mode hook.
        std::unique_lock<std::shared_mutex> lock(device->access_mutex);
        device->zones[0].active_mode = -1;
    }
    store->ApplySavedController({ saved.get() }, device.get(), false, true);
    EXPECT_EQ(device->GetZoneActiveMode(0), -1);
}

TEST_F(ApplySavedTest, BaseColorReachesDevicesTheProfileDoesNotHold)
{
    WriteProfileFile("Tinted", { { "profile_name", "Tinted" }, { "base_color", 0x00FF00 } });
    WriteProfileFile("Plain", { { "profile_name", "Plain" }, { "controllers", json::array() } });
    WriteProfileFile("BadTint", { { "profile_name", "BadTint" }, { "base_color", "green" } });
    FakeRGBController* strip = AddDevice("Strip", "HID: a");
    strip->active_mode       = 1;

    ASSERT_TRUE(store->LoadProfile("Plain"));
    EXPECT_EQ(strip->GetActiveMode(), 1);
    EXPECT_EQ(strip->GetColor(0), 0u);

    LogRecorder log;
    ASSERT_TRUE(store->LoadProfile("BadTint"));
    EXPECT_EQ(strip->GetActiveMode(), 1);
    EXPECT_TRUE(log.Has(LL_WARNING, "\"base_color\" is not a 32-bit unsigned number"));

    ASSERT_TRUE(store->LoadProfile("Tinted"));
    EXPECT_EQ(strip->GetActiveMode(), 0);
    EXPECT_EQ(strip->GetColor(2), 0x00FF00u);
    EXPECT_TRUE(strip->WaitForCount("UpdateLEDs", 1));

    // A device plugged in later gets the same treatment.
    auto later = MakeDevice("Other", "HID: b");
    later->active_mode = 1;
    EXPECT_FALSE(store->ApplyActiveProfileToController(later.get()));
    EXPECT_EQ(later->GetColor(1), 0x00FF00u);

    store->ClearActiveProfile();
    auto after_clear = MakeDevice("Other", "HID: c");
    EXPECT_FALSE(store->ApplyActiveProfileToController(after_clear.get()));
    EXPECT_EQ(after_clear->GetColor(1), 0u);
}

TEST_F(ApplySavedTest, MalformedSavedDevicesAreSkipped)
{
    json good = DeviceToJson(MakeDevice("Strip", "HID: a").get());
    WriteProfileFile("Mixed", { { "profile_name", "Mixed" },
                                { "controllers", { { { "name", 5 } }, good, { { "zones", "many" } } } } });
    WriteProfileFile("NotAList", { { "profile_name", "NotAList" }, { "controllers", { { "name", "x" } } } });

    LogRecorder log;
    std::vector<RGBController*> mixed = store->LoadProfileControllers("Mixed");
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0]->GetName(), "Strip");
    EXPECT_TRUE(store->LoadProfileControllers("NotAList").empty());
    EXPECT_EQ(log.Count(LL_WARNING), 3u);
    for(RGBController* c : mixed)
    {
        delete c;
    }
}

class ConfigurationTest : public ProfileFixture
{
protected:
    // A strip whose zone may be resized between 1 and 60 LEDs.
    FakeRGBController* AddResizable(const std::string& name, const std::string& location)
    {
        FakeRGBController* d = AddDevice(name, location);
        d->zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
        d->zones[0].leds_min = 1;
        d->zones[0].leds_max = 60;
        return d;
    }

    // What an adapter's zone hook does after a resize: LEDs and colours follow the zone.
    static void Resize(FakeRGBController* d, int size)
    {
        d->ResizeZone(0, size);
        std::unique_lock<std::shared_mutex> lock(d->access_mutex);
        d->leds.resize(static_cast<std::size_t>(size));
        d->SetupColors();
    }

    void Reopen()
    {
        store = std::make_unique<ProfileManager>(dir.Path());
        store->SetHooks(BaseHooks());
    }
};

TEST_F(ConfigurationTest, SavedConfigurationIsReappliedAndKeepsAbsentDevices)
{
    FakeRGBController* strip = AddResizable("Strip", "HID: a");
    Resize(strip, 24);
    FakeRGBController* remote = AddResizable("Remote", "IP: 10.0.0.2");
    remote->flags |= CONTROLLER_FLAG_REMOTE;
    Resize(remote, 12);
    AddResizable("Untouched", "HID: b");
    ASSERT_TRUE(store->SaveConfiguration());

    json file = json::parse(dir.ReadFile("Configuration.json").value_or(""), nullptr, false);
    EXPECT_EQ(file["profile_name"], "Controller Configuration");
    ASSERT_EQ(file["controllers"].size(), 1u);
    EXPECT_EQ(file["controllers"][0]["name"], "Strip");

    // Next start: the strip is absent, its entry stays when the configuration is saved again.
    live.clear();
    Reopen();
    ASSERT_TRUE(store->SaveConfiguration());
    file = json::parse(dir.ReadFile("Configuration.json").value_or(""), nullptr, false);
    ASSERT_EQ(file["controllers"].size(), 1u);

    auto detected = MakeDevice("Strip", "HID: z");
    detected->zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
    detected->zones[0].leds_min = 1;
    detected->zones[0].leds_max = 60;
    EXPECT_TRUE(store->ApplyConfigurationToController(detected.get()));
    EXPECT_EQ(detected->GetZoneLEDsCount(0), 24u);
    EXPECT_TRUE(detected->GetZoneFlags(0) & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
}

TEST_F(ConfigurationTest, SavedZoneSizeOutsideTheLimitsIsNotApplied)
{
    auto saved = MakeDevice("Strip", "HID: a");
    saved->zones[0].leds_min   = 1;
    saved->zones[0].leds_max   = 60;
    saved->zones[0].leds_count = 5000;
    saved->zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    saved->configuration = R"({"configuration": {"gamma": 2}, "zones": "oops"})";
    FakeRGBController* live_strip = AddResizable("Strip", "HID: b");
    live_strip->configuration = R"({"schema": {"gamma": {"title": "Gamma", "type": "integer"}}, "configuration": {"gamma": 1}})";

    LogRecorder log;
    EXPECT_TRUE(store->ApplySavedController({ saved.get() }, live_strip, true, false));
    EXPECT_EQ(live_strip->GetZoneLEDsCount(0), 3u);
    EXPECT_FALSE(live_strip->GetZoneFlags(0) & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
    EXPECT_TRUE(log.Has(LL_WARNING, "saved size 5000"));
    EXPECT_EQ(live_strip->GetConfiguration(), json({ { "gamma", 2 } }));
}

// A saved zone that brings more segments or cells than the zone keeps (a
// file edited by hand, or written before the bounds held) keeps its size
// and name, but not its map and segments.
TEST_F(ConfigurationTest, SavedSegmentsPastTheZoneAreNotApplied)
{
    auto saved = MakeDevice("Strip", "HID: a");
    zone& z    = saved->zones[0];
    z.leds_min = 1;
    z.leds_max = 60;
    z.leds_count   = 4;
    z.display_name = "Desk";
    z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE | ZONE_FLAG_MANUALLY_CONFIGURED_NAME | ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
    z.segments.resize(5);
    FakeRGBController* live_strip = AddResizable("Strip", "HID: b");

    LogRecorder log;
    EXPECT_TRUE(store->ApplySavedController({ saved.get() }, live_strip, true, false));
    EXPECT_EQ(live_strip->GetZoneLEDsCount(0), 4u);
    EXPECT_EQ(live_strip->GetZoneDisplayName(0), "Desk");
    EXPECT_EQ(live_strip->GetZoneSegmentCount(0), 0u);
    EXPECT_TRUE(log.Has(LL_WARNING, "saved matrix map and segments of zone \"Strip\" not applied: segment 4: the zone of 4 LEDs holds 4 segments already"));
}

TEST_F(ConfigurationTest, UnreadableConfigurationIsKeptAside)
{
    dir.WriteFile("Configuration.json", "{ truncated");
    LogRecorder log;
    Reopen();
    EXPECT_EQ(dir.ReadFile("Configuration.json.bak"), "{ truncated");
    EXPECT_TRUE(log.Has(LL_ERROR, "aside"));
    ASSERT_TRUE(store->SaveConfiguration());
    EXPECT_EQ(dir.ReadFile("Configuration.json.bak"), "{ truncated");
}

}
