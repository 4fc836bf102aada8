/*
 * Drives the profile store against fake devices and checks which parts of a saved device reach a
 * live one. Some tests hand saved devices straight to ApplySavedController, whose two last
 * arguments choose separately whether configuration (zone size, names, segments, maps) and state
 * (modes, colours) are applied. Others go through files in the fixture's directory: a
 * configuration is saved or written by hand, the store is reopened as at a program start, and a
 * newly made device receives what the file holds. The `live` list holds plain pointers to the
 * devices a save looks at, so each test keeps those devices alive or clears the list first.
 * Devices have an update thread of their own, which is why later writes to their fields take
 * `access_mutex` and hook calls are waited for.
 */
#include "ProfileManager.h"

#include <filesystem>
#include <thread>
#include <shared_mutex>
#include <tuple>

#include "LogRecorder.h"
#include "ProfileFixture.h"
#include "RGBControllerBounds.h"
#include "RGBControllerJSON.h"

using json = nlohmann::json;

namespace
{

using ApplySavedTest = ProfileFixture;

// With both apply arguments false nothing is meant to be copied, so the return value is the match
// result alone. The rows show that a HID path may change between starts, an I2C location is
// compared by its address and needs one, and an IP location must be equal.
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
    // The live name is "Strip" in each row, so "Other Name" matches only where the live device
    // carries the flag for a name set by hand. The saved serial "S-2" meets a live device made
    // without one and fails, though name and location agree.
    for(const auto& c : cases)
    {
        auto saved = MakeDevice(c.saved_name, c.saved_location, c.saved_serial);
        auto device = MakeDevice("Strip", c.live_location);
        device->flags = c.live_flags;
        EXPECT_EQ(store->ApplySavedController({ saved.get() }, device.get(), false, false), c.matches)
            << c.saved_location << " / " << c.live_location << " / " << c.saved_name;
    }
}

// Both saved devices match, since HID paths are not compared, so the colour tells which was used:
// 0x000011 belongs to the first in the list.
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

// Modes and colours are judged separately. Mode values and the active index are taken only when
// both sides have the same number of modes, while LED colours still follow when the mode lists
// differ.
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
    // The hooks run on the device's update thread, so the call may not have happened yet when
    // ApplySavedController returns; the test waits for the count instead of reading it once.
    EXPECT_TRUE(same->WaitForCount("UpdateMode", 1));
    EXPECT_TRUE(same->WaitForCount("UpdateLEDs", 1));

    // One mode more on the live side: modes stay, colours still follow.
    auto more = MakeDevice("Strip", "HID: c");
    // The extra mode goes at the end, so index 1 still names the same mode on both sides. Speed 7
    // and active mode 1 are refused all the same, because the list lengths differ.
    more->AddMode("Breathing");
    ASSERT_TRUE(store->ApplySavedController({ saved.get() }, more.get(), false, true));
    EXPECT_EQ(more->GetActiveMode(), 0);
    EXPECT_EQ(more->GetModeSpeed(1), 0u);
    EXPECT_EQ(more->GetColor(0), 0x0000FFu);
}

// Saved and live devices whose "Static" mode also takes a brightness of 0 to
// 100 and whose zone has a copy of that mode as its own.
class ModeStateTest : public ProfileFixture
{
protected:
    static std::unique_ptr<FakeRGBController> MakeWithZoneMode(const std::string& location)
    {
        auto d = MakeDevice("Strip", location);
        // The limit has to be raised before the copy on the next line, or the zone's mode would
        // keep the old maximum and a saved brightness of 40 would not be tested on it.
        d->modes[1].brightness_max = 100;
        d->zones[0].modes          = { d->modes[1] };
        return d;
    }

    // A copy of mode 1, or of the zone's mode 0, read under the device's lock.
    static mode LiveMode(RGBController& d, bool zone_mode)
    {
        // The returned copy is made before the lock is released, so the caller can compare it at
        // leisure while the update thread goes on working.
        std::shared_lock<std::shared_mutex> lock(d.access_mutex);
        return zone_mode ? d.zones[0].modes[0] : d.modes[1];
    }

    // Gathers the values a user can change. Name, flags and limits are left out, as they decide
    // whether a mode is taken at all and have their own test below.
    static auto Values(const mode& m) { return std::make_tuple(m.speed, m.brightness, m.direction, m.color_mode, m.colors); }
};

// Each value a user picks for a mode comes back, on the device's modes and on
// a zone's own modes alike.
TEST_F(ModeStateTest, EveryChosenValueOfAModeIsRestored)
{
    const struct
    {
        const char* what;
        void (*choose)(mode&);
    } cases[] = {
        { "speed", [](mode& m) { m.speed = 7; } },
        { "brightness", [](mode& m) { m.brightness = 40; } },
        { "direction up", [](mode& m) { m.direction = 2; } },
        { "random colour mode", [](mode& m) { m.color_mode = 3; } },
        { "colours", [](mode& m) { m.colors = { 0xABCDEF }; } },
    };
    // Each row changes one value and starts from a new pair of devices, so a value left over from
    // an earlier row cannot hide a failure, and the printed name points to the field at fault.
    for(const auto& c : cases)
    {
        auto saved = MakeWithZoneMode("HID: a");
        c.choose(saved->modes[1]);
        c.choose(saved->zones[0].modes[0]);
        auto device = MakeWithZoneMode("HID: b");

        ASSERT_TRUE(store->ApplySavedController({ saved.get() }, device.get(), false, true)) << c.what;
        EXPECT_EQ(Values(LiveMode(*device, false)), Values(saved->modes[1])) << c.what;
        EXPECT_EQ(Values(LiveMode(*device, true)), Values(saved->zones[0].modes[0])) << c.what;
    }
}

// A saved mode is taken only by a live mode of the same name, flags and
// limits, and a zone's modes only by a zone of the same shape.
TEST_F(ModeStateTest, ModesAndZonesThatDifferKeepTheirValues)
{
    // Each function changes the live device only. The mode rows use chained assignments to alter
    // the device's mode and the zone's copy together, so both are refused; the zone rows leave the
    // device's own mode alone, so that one is still taken.
    const struct
    {
        const char* what;
        void (*differ)(RGBController&);
        bool        mode_taken;
        bool        zone_mode_taken;
    } cases[] = {
        { "same shape", [](RGBController&) {}, true, true },
        { "mode name", [](RGBController& d) { d.modes[1].name = d.zones[0].modes[0].name = "Solid"; }, false, false },
        { "mode flags", [](RGBController& d) { d.modes[1].flags = d.zones[0].modes[0].flags |= MODE_FLAG_HAS_BRIGHTNESS; }, false, false },
        { "minimum speed", [](RGBController& d) { d.modes[1].speed_min = d.zones[0].modes[0].speed_min = 1; }, false, false },
        { "maximum speed", [](RGBController& d) { d.modes[1].speed_max = d.zones[0].modes[0].speed_max = 9; }, false, false },
        { "minimum brightness", [](RGBController& d) { d.modes[1].brightness_min = d.zones[0].modes[0].brightness_min = 1; }, false, false },
        { "maximum brightness", [](RGBController& d) { d.modes[1].brightness_max = d.zones[0].modes[0].brightness_max = 99; }, false, false },
        { "minimum colours", [](RGBController& d) { d.modes[1].colors_min = d.zones[0].modes[0].colors_min = 0; }, false, false },
        { "maximum colours", [](RGBController& d) { d.modes[1].colors_max = d.zones[0].modes[0].colors_max = 2; }, false, false },
        { "zone name", [](RGBController& d) { d.zones[0].name = "Fan"; }, true, false },
        { "zone type", [](RGBController& d) { d.zones[0].type = 2; }, true, false },
        { "zone minimum LEDs", [](RGBController& d) { d.zones[0].leds_min = 1; }, true, false },
        { "zone maximum LEDs", [](RGBController& d) { d.zones[0].leds_max = 60; }, true, false },
        { "zone mode count", [](RGBController& d) { d.zones[0].modes.push_back(d.modes[0]); }, true, false },
    };
    for(const auto& c : cases)
    {
        auto saved = MakeWithZoneMode("HID: a");
        // Speed 7 marks a mode that was taken and 0 one that was left alone. It still lies within
        // the altered speed limits of 1 and 9, so those rows are refused for the differing limit
        // and not for a value out of range.
        saved->modes[1].speed          = 7;
        saved->zones[0].modes[0].speed = 7;
        auto device = MakeWithZoneMode("HID: b");
        c.differ(*device);

        // The result is true in each row: the device as a whole has matched, and declining one of
        // its modes does not change that.
        ASSERT_TRUE(store->ApplySavedController({ saved.get() }, device.get(), false, true)) << c.what;
        EXPECT_EQ(LiveMode(*device, false).speed, c.mode_taken ? 7u : 0u) << c.what;
        EXPECT_EQ(LiveMode(*device, true).speed, c.zone_mode_taken ? 7u : 0u) << c.what;
    }
}

TEST_F(ApplySavedTest, OutOfRangeSavedValuesNeverReachTheDevice)
{
    // A bad value costs only the part it sits in. A bad active index leaves the live index at 0
    // but speed 5 is applied; a bad value within mode 1 leaves that mode's speed at 0, yet active
    // mode 1 is taken.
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
        // Runs after the good values are set, so it replaces exactly one of them and the rest
        // stays valid.
        c.spoil(*saved);
        auto device = MakeDevice("Strip", "HID: b");

        // Made anew for each row, so the count of one Warning below covers this row's call alone.
        LogRecorder log;
        ASSERT_TRUE(store->ApplySavedController({ saved.get() }, device.get(), false, true)) << c.what;
        // Read back from the saved device, which tells the two rows that spoil the index from the
        // four that spoil the mode without another column in the table.
        bool active_spoiled = saved->active_mode != 1;
        EXPECT_EQ(device->GetActiveMode(), active_spoiled ? 0 : 1) << c.what;
        EXPECT_EQ(device->GetModeSpeed(1), active_spoiled ? 5u : 0u) << c.what;
        // The live mode keeps its single colour, also in the last row, where the saved mode brings
        // three.
        EXPECT_EQ(device->GetModeColorsCount(1), 1u) << c.what;
        EXPECT_EQ(log.Count(LL_WARNING), 1u) << c.what;
    }
}

TEST_F(ApplySavedTest, PerZoneModesAreRangeChecked)
{
    auto saved  = MakeDevice("Strip", "HID: a");
    auto device = MakeDevice("Strip", "HID: b");
    // Both devices get the same zone mode, because a zone's modes are taken only by a zone of the
    // same shape. The maximum of 4 puts the saved speed of 3 in range.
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

    // The zone has one mode, so 0 is its only valid index and 4 must be refused.
    saved->zones[0].active_mode = 4;
    {
        // The update thread may still be reading the zones in its mode hook.
        std::unique_lock<std::shared_mutex> lock(device->access_mutex);
        // The first apply left 0 here. Resetting it to -1 lets the last check tell a refused index
        // from one that was changed to 0 or taken as 4.
        device->zones[0].active_mode = -1;
    }
    store->ApplySavedController({ saved.get() }, device.get(), false, true);
    EXPECT_EQ(device->GetZoneActiveMode(0), -1);
}

TEST_F(ApplySavedTest, BaseColorReachesDevicesTheProfileDoesNotHold)
{
    // None of the three profiles holds a device, so whatever changes on the strip comes from
    // `base_color`. The first has a valid one, the second has none and the third has text where a
    // number belongs.
    WriteProfileFile("Tinted", { { "profile_name", "Tinted" }, { "base_color", 0x00FF00 } });
    WriteProfileFile("Plain", { { "profile_name", "Plain" }, { "controllers", json::array() } });
    WriteProfileFile("BadTint", { { "profile_name", "BadTint" }, { "base_color", "green" } });
    FakeRGBController* strip = AddDevice("Strip", "HID: a");
    strip->active_mode       = 1;

    // The profiles that must change nothing are loaded first, while the strip still has mode 1 and
    // black LEDs; "Tinted" alters both.
    ASSERT_TRUE(store->LoadProfile("Plain"));
    EXPECT_EQ(strip->GetActiveMode(), 1);
    EXPECT_EQ(strip->GetColor(0), 0u);

    LogRecorder log;
    // A base colour that cannot be used does not fail the load: it is reported and the devices are
    // left as they are.
    ASSERT_TRUE(store->LoadProfile("BadTint"));
    EXPECT_EQ(strip->GetActiveMode(), 1);
    EXPECT_TRUE(log.Has(LL_WARNING, "\"base_color\" is not a 32-bit unsigned number"));

    ASSERT_TRUE(store->LoadProfile("Tinted"));
    // Painting the base colour also moves the strip from mode 1 to mode 0.
    EXPECT_EQ(strip->GetActiveMode(), 0);
    EXPECT_EQ(strip->GetColor(2), 0x00FF00u);
    EXPECT_TRUE(strip->WaitForCount("UpdateLEDs", 1));

    // A device plugged in later gets the same treatment.
    auto later = MakeDevice("Other", "HID: b");
    later->active_mode = 1;
    // False says that the profile holds no saved device matching this one. The base colour is
    // painted nevertheless, so the result must not be read as "nothing was changed".
    EXPECT_FALSE(store->ApplyActiveProfileToController(later.get()));
    EXPECT_EQ(later->GetColor(1), 0x00FF00u);

    // Once the profile is cleared, its base colour must not reach devices that turn up afterwards.
    store->ClearActiveProfile();
    auto after_clear = MakeDevice("Other", "HID: c");
    EXPECT_FALSE(store->ApplyActiveProfileToController(after_clear.get()));
    EXPECT_EQ(after_clear->GetColor(1), 0u);
}

TEST_F(ApplySavedTest, MalformedSavedDevicesAreSkipped)
{
    json good = DeviceToJson(MakeDevice("Strip", "HID: a").get());
    // The good device stands between two broken ones, so the load has to go on after the first bad
    // entry and also cope with one after it.
    WriteProfileFile("Mixed", { { "profile_name", "Mixed" },
                                { "controllers", { { { "name", 5 } }, good, { { "zones", "many" } } } } });
    // The inner braces make a JSON object, not a list, so there is nothing to go through and the
    // result is empty.
    WriteProfileFile("NotAList", { { "profile_name", "NotAList" }, { "controllers", { { "name", "x" } } } });

    LogRecorder log;
    std::vector<RGBController*> mixed = store->LoadProfileControllers("Mixed");
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0]->GetName(), "Strip");
    EXPECT_TRUE(store->LoadProfileControllers("NotAList").empty());
    // Two Warnings come from the entries skipped in "Mixed" and one from the profile whose
    // "controllers" is no list.
    EXPECT_EQ(log.Count(LL_WARNING), 3u);
    // The list holds plain pointers that belong to the caller, so they are deleted here.
    for(RGBController* c : mixed)
    {
        delete c;
    }
}

// Adds what tests of the configuration file need: devices whose zone accepts a new size, and a way
// to play a program restart on the same directory.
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
        // Exclusive, because both the LED list and the colours are rebuilt while the update thread
        // may want to read them.
        std::unique_lock<std::shared_mutex> lock(d->access_mutex);
        d->leds.resize(static_cast<std::size_t>(size));
        d->SetupColors();
    }

    void Reopen()
    {
        // The new store is built before the old one is destroyed, and the hooks belong to the
        // store, so they have to be set again. What the old store held in memory is gone; only the
        // files in the directory carry over.
        store = std::make_unique<ProfileManager>(dir.Path());
        store->SetHooks(BaseHooks());
    }
};

// Of three devices one reaches the file: the remote one is left out although it was resized, and
// "Untouched" is left out because nothing on it was configured.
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
    // No device is live now, so the entry can only come from the file. A save that wrote just the
    // devices present would lose the absent strip's size.
    ASSERT_TRUE(store->SaveConfiguration());
    file = json::parse(dir.ReadFile("Configuration.json").value_or(""), nullptr, false);
    ASSERT_EQ(file["controllers"].size(), 1u);

    // The path differs from the saved "HID: a", as it may after a restart, and the device must
    // still be recognised.
    auto detected = MakeDevice("Strip", "HID: z");
    detected->zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
    detected->zones[0].leds_min = 1;
    detected->zones[0].leds_max = 60;
    EXPECT_TRUE(store->ApplyConfigurationToController(detected.get()));
    EXPECT_EQ(detected->GetZoneLEDsCount(0), 24u);
    // The flag is restored with the size, so the zone is still known as one the user has sized.
    EXPECT_TRUE(detected->GetZoneFlags(0) & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
}

namespace
{
// A strip whose zone hook builds its zone list anew, as adapters' SetupZones do.
class ZoneRebuildingStrip : public FakeRGBController
{
public:
    // Built by hand instead of by MakeDevice, as the test needs this class and its hook. The
    // limits 1 to 60 cover each size the test asks for.
    ZoneRebuildingStrip()
    {
        name     = "Strip";
        location = "HID: a";
        type     = DEVICE_TYPE_LEDSTRIP;
        AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        AddZone("Strip", 3, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
        zones[0].leds_min = 1;
        zones[0].leds_max = 60;
    }
    void DeviceConfigureZone(uint32_t zone_idx) override
    {
        FakeRGBController::DeviceConfigureZone(zone_idx);
        // The copy has storage of its own, and moving it in frees the old list. A reference or
        // iterator into the zones taken earlier is dead from then on, which is what makes a read
        // outside the lock show up.
        std::vector<zone> rebuilt = zones;
        zones                     = std::move(rebuilt);
        leds.resize(zones[0].leds_count);
        SetupColors();
    }
};
}

// The configuration is saved on one thread while another resizes a zone,
// whose hook replaces the zone list: the save reads the zones only under the
// device's lock (a thread-sanitizer build reports any other read), and what
// it writes last is the size the zone holds.
TEST_F(ConfigurationTest, ASaveBesideAResizeReadsTheZonesUnderTheLock)
{
    // `owned` keeps the strip alive for the whole test, the resizing thread included, while `live`
    // only makes it visible to the save.
    owned.push_back(std::make_unique<ZoneRebuildingStrip>());
    FakeRGBController* strip = owned.back().get();
    live.push_back(strip);
    // Gives the zone a configured size before the thread starts, so that the saves running beside
    // it have an entry to write.
    strip->ResizeZone(0, 24);
    ASSERT_TRUE(store->SaveConfiguration());

    std::thread resizer([&] {
        for(int i = 0; i < 400; i++)
        {
            // Sizes run from 10 to 49 and start over: i = 39 gives 49 and i = 40 gives 10 again.
            // The last one, i = 399, gives 49.
            strip->ResizeZone(0, 10 + i % 40);
        }
    });
    bool saved = true;
    for(int i = 0; i < 100; i++)
    {
        // The save stands on the left of the `&&`, so it still runs after an earlier one has
        // failed. The result is gathered rather than asserted, since leaving the test with the
        // thread not joined would end the program.
        saved = store->SaveConfiguration() && saved;
    }
    resizer.join();
    EXPECT_TRUE(saved);
    // With the resizer finished the size no longer changes, so this save and the zone can be
    // compared directly.
    ASSERT_TRUE(store->SaveConfiguration());
    json file = json::parse(dir.ReadFile("Configuration.json").value_or(""), nullptr, false);
    ASSERT_EQ(file["controllers"].size(), 1u);
    EXPECT_EQ(file["controllers"][0]["zones"][0]["leds_count"], strip->GetZoneLEDsCount(0));
}

TEST_F(ConfigurationTest, SavedZoneSizeOutsideTheLimitsIsNotApplied)
{
    auto saved = MakeDevice("Strip", "HID: a");
    saved->zones[0].leds_min   = 1;
    saved->zones[0].leds_max   = 60;
    // Set directly in the field, past the zone's own limit of 60, as a saved device from a file
    // could bring it.
    saved->zones[0].leds_count = 5000;
    saved->zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    // Of this text only the "configuration" object may be taken over; the stray "zones" entry must
    // neither reach the live device nor stop the gamma value.
    saved->configuration = R"({"configuration": {"gamma": 2}, "zones": "oops"})";
    FakeRGBController* live_strip = AddResizable("Strip", "HID: b");
    live_strip->configuration = R"({"schema": {"gamma": {"title": "Gamma", "type": "integer"}}, "configuration": {"gamma": 1}})";

    LogRecorder log;
    EXPECT_TRUE(store->ApplySavedController({ saved.get() }, live_strip, true, false));
    // The zone stays at its 3 LEDs and is not flagged as sized by hand, so a refused size leaves
    // no half-applied trace.
    EXPECT_EQ(live_strip->GetZoneLEDsCount(0), 3u);
    EXPECT_FALSE(live_strip->GetZoneFlags(0) & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
    EXPECT_TRUE(log.Has(LL_WARNING, "saved size 5000"));
    EXPECT_EQ(live_strip->GetConfiguration(), json({ { "gamma", 2 } }));

    // A device that keeps lengths past leds_max (a hub storing 16 bits) takes it.
    struct Hub : FakeRGBController, ZoneSizeKeeper
    {
        // Raises the bound for a saved size above `leds_max`. The hub below has the same limits of
        // 1 and 60 as the strip, so this alone decides that 5000 is taken.
        uint32_t ZoneSizeKeptMax() const override { return 65535; }
    } hub;
    hub.name     = "Strip";
    hub.location = "HID: c";
    hub.type     = DEVICE_TYPE_LEDSTRIP;
    hub.AddZone("Strip", 3, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
    hub.zones[0].leds_min = 1;
    hub.zones[0].leds_max = 60;
    EXPECT_TRUE(store->ApplySavedController({ saved.get() }, &hub, true, false));
    EXPECT_EQ(hub.GetZoneLEDsCount(0), 5000u);
}

// The name is made from the start index, so Part(45, 45) is "Part 45" and a test can tell which
// segments were kept.
segment Part(uint32_t start, uint32_t count, uint32_t flags = 0)
{
    segment s;
    s.name       = "Part " + std::to_string(start);
    s.start_idx  = start;
    s.leds_count = count;
    s.flags      = flags;
    return s;
}

// A height x width map whose border cells name LEDs 0, 1, ... clockwise
// from the top left, and whose inner cells are empty.
matrix_map Border(uint32_t height, uint32_t width)
{
    matrix_map m;
    m.Set(height, width, nullptr);
    std::fill(m.map.begin(), m.map.end(), 0xFFFFFFFF);
    uint32_t led = 0;
    // Each of the four loops starts one cell past the corner the last one filled, so no border
    // cell is numbered twice. A 17 x 30 map gets 30 + 16 + 29 + 15 = 90 LEDs and a 16 x 16 map 16
    // + 15 + 15 + 14 = 60.
    for(uint32_t x = 0; x < width; x++) m.map[x] = led++;
    for(uint32_t y = 1; y < height; y++) m.map[y * width + width - 1] = led++;
    // The test comes before the decrement, so the body sees width - 2 down to 0 and an unsigned
    // index never wraps while in use. The left column below stops at row 1, as row 0 is already
    // numbered.
    for(uint32_t x = width - 1; x-- > 0;) m.map[(height - 1) * width + x] = led++;
    for(uint32_t y = height - 1; y-- > 1;) m.map[y * width] = led++;
    return m;
}

void ExpectSameShape(const zone& a, const zone& b)
{
    EXPECT_EQ(a.leds_count, b.leds_count);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.matrix_map.height, b.matrix_map.height);
    EXPECT_EQ(a.matrix_map.width, b.matrix_map.width);
    EXPECT_EQ(a.matrix_map.map, b.matrix_map.map);
    // A differing count leaves this helper at once, so the loop cannot index past the shorter
    // list. The calling test carries on.
    ASSERT_EQ(a.segments.size(), b.segments.size());
    for(std::size_t i = 0; i < a.segments.size(); i++)
    {
        EXPECT_EQ(a.segments[i].start_idx, b.segments[i].start_idx) << "segment " << i;
        EXPECT_EQ(a.segments[i].leds_count, b.segments[i].leds_count) << "segment " << i;
        EXPECT_EQ(a.segments[i].flags, b.segments[i].flags) << "segment " << i;
    }
}

class ZoneShapeRestoreTest : public ConfigurationTest
{
protected:
    // A strip of up to 200 LEDs whose size, map and segments may be configured.
    static std::unique_ptr<FakeRGBController> Strip(const std::string& location)
    {
        auto d = MakeDevice("Strip", location);
        d->zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE | ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP
                           | ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;
        // A minimum of 0 lets a test shrink the zone to nothing.
        d->zones[0].leds_min = 0;
        d->zones[0].leds_max = 200;
        return d;
    }

    // What an adapter's zone hook does: LEDs and colours follow the zone.
    static void LEDsFollowTheZone(FakeRGBController& d)
    {
        std::unique_lock<std::shared_mutex> lock(d.access_mutex);
        d.leds.resize(d.zones[0].leds_count);
        d.SetupColors();
    }

    // The configuration file of a strip configured with `request`.
    json SavedFile(const zone& request)
    {
        // A save keeps the entries of absent devices, so an earlier file would add its own strip.
        // It has to be removed before Reopen, or the new store would already have read it.
        std::filesystem::remove(dir.File("Configuration.json"));
        Reopen();
        auto device = Strip("HID: saved");
        live        = {device.get()};
        device->ConfigureZone(0, request);
        LEDsFollowTheZone(*device);
        EXPECT_TRUE(store->SaveConfiguration());
        // The device ends with this function, so its pointer must leave the list first.
        live.clear();
        return json::parse(dir.ReadFile("Configuration.json").value_or(""));
    }

    // The strip found at the next start, `file` being the configuration file.
    std::unique_ptr<FakeRGBController> RestoredFrom(const json& file)
    {
        // Written before Reopen, because the store reads the configuration when it is opened.
        dir.WriteFile("Configuration.json", file.dump());
        Reopen();
        auto again = Strip("HID: restored");
        EXPECT_TRUE(store->ApplyConfigurationToController(again.get()));
        return again;
    }

    // A configuration request for the strip's zone, as a client or the zone editor sends it.
    static zone Request(uint32_t leds, matrix_map map, std::vector<segment> segments)
    {
        zone z;
        // The segments flag is set even for an empty list, whereas the map flag below depends on a
        // map being given.
        z.flags      = ZONE_FLAG_MANUALLY_CONFIGURED_SIZE | ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
        z.leds_count = leds;
        z.segments   = std::move(segments);
        if(map.height > 0)
        {
            z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP;
            z.matrix_map = std::move(map);
        }
        return z;
    }
};

// What a zone holds live is what it holds after a save and each restart:
// layouts a window or client makes, and a zone made smaller after its
// segments were laid.
TEST_F(ZoneShapeRestoreTest, WhatAZoneHoldsLiveItHoldsAfterASaveAndTwoRestarts)
{
    matrix_map far_cell;
    far_cell.Set(10, 10, nullptr);
    // The last cell of the 10 x 10 map names an LED far beyond the zone's 100, which is accepted
    // live and so must come back unchanged.
    far_cell.map[99] = 4000000000u;
    std::vector<segment> groups;
    // Makes four pairs, each a segment without LEDs followed by one that holds LED i. That is
    // eight segments on four LEDs, and all of them must survive.
    for(uint32_t i = 0; i < 4; i++)
    {
        groups.push_back(Part(0, 0, 1));
        groups.push_back(Part(i, 1, 2));
    }
    const struct
    {
        const char* name;
        zone        request;
        int         resize_to;    // -1: none
    } cases[] = {
        {"90 LEDs round a monitor on a 17 x 30 map, two segments", Request(90, Border(17, 30), {Part(0, 45), Part(45, 45)}), -1},
        {"a 60-LED ring on a 16 x 16 map", Request(60, Border(16, 16), {}), -1},
        {"a group of each one-LED member", Request(4, matrix_map(), groups), -1},
        {"four segments of 25 resized to 90", Request(100, matrix_map(), {Part(0, 25), Part(25, 25), Part(50, 25), Part(75, 25)}), 90},
        {"a cell naming LED 4,000,000,000", Request(100, far_cell, {}), -1},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.File("Configuration.json"));
        Reopen();
        auto device = Strip("HID: a");
        live        = {device.get()};
        // A client's request of this shape is taken.
        EXPECT_EQ(ZoneRequestRefusal(device->GetZone(0), c.request), "");
        device->ConfigureZone(0, c.request);
        if(c.resize_to >= 0)
        {
            device->ResizeZone(0, c.resize_to);
        }
        LEDsFollowTheZone(*device);
        // A copy taken after the resize, so in the row resized to 90 the last segment, 75 to 100,
        // is already cut to 15 LEDs. Both restarts are compared with this one copy.
        const zone held = device->GetZone(0);
        ASSERT_TRUE(store->SaveConfiguration());

        // The second round reads the file written from the device restored in the first, so a loss
        // that shows only when restored data is saved again is found too.
        for(int restart = 1; restart <= 2; restart++)
        {
            SCOPED_TRACE("restart " + std::to_string(restart));
            Reopen();
            auto    again = Strip("HID: restart " + std::to_string(restart));
            LogRecorder log;
            ASSERT_TRUE(store->ApplyConfigurationToController(again.get()));
            LEDsFollowTheZone(*again);
            // A file the store wrote itself must load without a complaint.
            EXPECT_EQ(log.Count(LL_WARNING), 0u);
            ExpectSameShape(again->GetZone(0), held);
            live   = {again.get()};
            ASSERT_TRUE(store->SaveConfiguration());
            // `live` already points to the restored device, so this keeps it alive for the next
            // round and frees the previous one, which is no longer listed.
            device = std::move(again);
        }
        live.clear();
    }
}

// A saved zone that brings more than the zone keeps (a file edited by hand,
// or written before the bounds held) loses only the parts past the bounds,
// a segment crossing its end cut at it, with one Warning for the zone; the
// rest, size and name included, is applied.
TEST_F(ConfigurationTest, SavedPartsPastTheBoundsAreLeftOutWithOneWarning)
{
    auto saved = MakeDevice("Strip", "HID: a");
    zone& z    = saved->zones[0];
    z.leds_min = 1;
    z.leds_max = 60;
    z.leds_count   = 4;
    z.display_name = "Desk";
    z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE | ZONE_FLAG_MANUALLY_CONFIGURED_NAME | ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS
             | ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP;
    z.matrix_map.Set(1, 4097, nullptr);
    segment wide = Part(3, 1);
    wide.matrix_map.Set(1, 4097, nullptr);
    // On 4 LEDs, segment 1 would cover 3 to 5 and is cut to one LED. Segment 3 goes because of its
    // map, and segment 5 because four segments are already kept, one for each LED. Overlaps and a
    // start out of order are no reason to drop one.
    z.segments = {Part(0, 2), Part(3, 2), Part(2, 1), wide, Part(3, 1), Part(0, 1)};
    FakeRGBController* live_strip = AddResizable("Strip", "HID: b");

    LogRecorder log;
    EXPECT_TRUE(store->ApplySavedController({ saved.get() }, live_strip, true, false));
    const zone applied = live_strip->GetZone(0);
    EXPECT_EQ(applied.leds_count, 4u);
    EXPECT_EQ(live_strip->GetZoneDisplayName(0), "Desk");
    // The flag goes with the map, so the zone does not claim a configured map it does not have.
    EXPECT_FALSE(applied.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP);
    ASSERT_EQ(applied.segments.size(), 4u);
    EXPECT_EQ(applied.segments[0].name, "Part 0");
    EXPECT_EQ(applied.segments[1].name, "Part 3");
    EXPECT_EQ(applied.segments[1].leds_count, 1u);
    EXPECT_EQ(applied.segments[2].name, "Part 2");
    EXPECT_EQ(applied.segments[3].name, "Part 3");
    EXPECT_EQ(log.Count(LL_WARNING), 1u);
    EXPECT_TRUE(log.Has(LL_WARNING,
                        "saved zone \"Strip\": matrix map left out: its matrix map of 4097 cells is larger than the 4096 a zone "
                        "of 4 LEDs may use; segment 1 cut to LEDs 3 to 4; 2 segments left out, the first segment 3: its matrix "
                        "map of 4097 cells"));
}

// A saved zone larger than the zone is now (a file written before a shrink
// cut its segments, or edited by hand) comes back as the live shrink leaves
// it: the segment its end runs through cut there, one starting at it gone,
// and one Warning for the zone.
TEST_F(ZoneShapeRestoreTest, ASavedZoneIsFittedAsALiveShrinkFitsIt)
{
    // Segments end at 50, 100 and 110. A size of 105 cuts the third to 5 LEDs; at 100 it starts on
    // the end and is gone; 90 cuts the second to 40; 50 leaves the first alone; 0 leaves none.
    const zone laid = Request(110, matrix_map(), {Part(0, 50), Part(50, 50), Part(100, 10)});
    const struct
    {
        uint32_t    size;
        std::size_t segments;
    } cases[] = {{110, 3}, {105, 3}, {100, 2}, {90, 2}, {50, 1}, {0, 0}};
    for(const auto& [size, segments] : cases)
    {
        SCOPED_TRACE("saved size " + std::to_string(size));
        json file = SavedFile(laid);
        // Only the size is edited. The segments in the file still cover 110 LEDs, so fitting them
        // is left to the restore.
        file["controllers"][0]["zones"][0]["leds_count"] = size;

        auto shrunk = Strip("HID: b");
        shrunk->ConfigureZone(0, laid);
        // The expected shape comes from a real shrink of the same layout, so the two paths are
        // held to the same result.
        shrunk->ResizeZone(0, static_cast<int>(size));

        LogRecorder log;
        auto        again = RestoredFrom(file);
        ExpectSameShape(again->GetZone(0), shrunk->GetZone(0));
        EXPECT_EQ(again->GetZoneSegmentCount(0), segments);
        EXPECT_EQ(log.Count(LL_WARNING), size < 110 ? 1u : 0u);
    }
}

// A saved zone of 1,000 segments on 100 LEDs logs one Warning at the start,
// with the count of those left out, not one per segment.
TEST_F(ZoneShapeRestoreTest, ManySavedSegmentsLeftOutTakeOneWarning)
{
    json  file     = SavedFile(Request(100, matrix_map(), {Part(0, 1)}));
    json& segments = file["controllers"][0]["zones"][0]["segments"];
    for(uint32_t i = 1; i < 1000; i++)
    {
        segments.push_back(segments[0]);
        // With the first one there are 1,000 segments whose starts repeat from 0 to 99. Numbers 0
        // to 99 fill the zone, so number 100 is the first left out and 900 are dropped, though
        // each would fit the zone by itself.
        segments.back()["start_idx"] = i % 100;
    }

    // Started after SavedFile, so only what the restore logs is counted.
    LogRecorder log;
    auto        again = RestoredFrom(file);
    EXPECT_EQ(again->GetZoneSegmentCount(0), 100u);
    EXPECT_EQ(log.Count(LL_WARNING), 1u);
    EXPECT_TRUE(log.Has(LL_WARNING, "saved zone \"Strip\": 900 segments left out, the first segment 100: the zone of 100 LEDs "
                                    "holds 100 segments already"));
}

// A saved map that cannot be read at all (more cells than any device has, or
// fewer than its size) costs only that map: the device's other saved parts,
// its other segments among them, are restored.
TEST_F(ZoneShapeRestoreTest, AnUnreadableSavedMapCostsOnlyItself)
{
    // The first map claims 65536 x 65536 cells, which is 2 to the power of 32 and would wrap to 0
    // in 32-bit arithmetic, just the length of its empty list. The second needs four cells and
    // brings one.
    const struct
    {
        const char* name;
        json        map;
    } cases[] = {
        {"a map of 4 G cells", {{"height", 65536}, {"width", 65536}, {"map", json::array()}}},
        {"a map with fewer cells than its size", {{"height", 2}, {"width", 2}, {"map", {1}}}},
    };
    for(const auto& c : cases)
    {
        for(const bool in_segment : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (in_segment ? " in a segment" : " of the zone"));
            json  file  = SavedFile(Request(50, Border(4, 4), {Part(0, 25), Part(25, 25)}));
            json& saved = file["controllers"][0]["zones"][0];
            (in_segment ? saved["segments"][1]["matrix_map"] : saved["matrix_map"]) = c.map;

            LogRecorder log;
            auto        again    = RestoredFrom(file);
            const zone  restored = again->GetZone(0);
            EXPECT_EQ(restored.leds_count, 50u);
            ASSERT_EQ(restored.segments.size(), 2u);
            EXPECT_EQ(restored.segments[1].start_idx, 25u);
            // With the damage in the segment, the zone's own 4 x 4 map must still be there; with
            // the damage in the zone, its map is empty and its flag is cleared.
            EXPECT_EQ(restored.matrix_map.width, in_segment ? 4u : 0u);
            EXPECT_EQ(bool(restored.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP), in_segment);
            EXPECT_EQ(log.Count(LL_WARNING), 1u);
            EXPECT_TRUE(log.Has(LL_WARNING, in_segment ? "zone 0 segment 1's matrix map left out"
                                                       : "zone 0's matrix map left out"));
        }
    }
}

// Many unreadable maps of one saved device take one Warning with their count.
TEST_F(ZoneShapeRestoreTest, ManyUnreadableSavedMapsTakeOneWarning)
{
    json       file       = SavedFile(Request(50, Border(4, 4), {Part(0, 25), Part(25, 25)}));
    json&      saved      = file["controllers"][0]["zones"][0];
    const json unreadable = {{"height", 2}, {"width", 2}, {"map", {1}}};
    // Spoils the zone's map and those of both segments. The Warning counts all three and names the
    // zone's, while both segments are kept without their maps.
    saved["matrix_map"] = saved["segments"][0]["matrix_map"] = saved["segments"][1]["matrix_map"] = unreadable;

    LogRecorder log;
    auto        again = RestoredFrom(file);
    EXPECT_EQ(again->GetZoneSegmentCount(0), 2u);
    EXPECT_EQ(log.Count(LL_WARNING), 1u);
    EXPECT_TRUE(log.Has(LL_WARNING, "Saved device 0 (Strip): 3 matrix maps left out, the first: zone 0's matrix map left out"));
}

TEST_F(ConfigurationTest, UnreadableConfigurationIsKeptAside)
{
    dir.WriteFile("Configuration.json", "{ truncated");
    // Has to exist before Reopen, since the broken file is found and moved aside while the store
    // is opened.
    LogRecorder log;
    Reopen();
    EXPECT_EQ(dir.ReadFile("Configuration.json.bak"), "{ truncated");
    EXPECT_TRUE(log.Has(LL_ERROR, "aside"));
    // Saving afterwards must work and must leave the copy set aside untouched, so the user's
    // broken file can still be recovered.
    ASSERT_TRUE(store->SaveConfiguration());
    EXPECT_EQ(dir.ReadFile("Configuration.json.bak"), "{ truncated");
}

}
