/*
 * Exercises the device's getters and setters through a fake controller that records its hook calls
 * and an event recorder registered as update callback. Together they show both the new state and
 * whether a setter signalled anything. The shared fixture has one mode and one zone with four LEDs
 * and a single zone mode, so index 0 is valid for each and the next index is the first bad one.
 * Tests that need other zones or modes build their own controller.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "FakeRGBController.h"

namespace
{
struct RangeCase
{
    uint32_t min, max, value;
    bool     accepted;
};

// Both ends of a range are accepted, and the minimum may be larger than the maximum: 100..0 takes
// 50 but not 101. With 5..5 only 5 passes.
const RangeCase RANGE_CASES[] =
{
    {100, 0, 50, true}, {100, 0, 0, true}, {100, 0, 100, true}, {100, 0, 101, false},
    {0, 100, 0, true},  {0, 100, 100, true}, {0, 100, 101, false},
    {5, 5, 5, true},    {5, 5, 4, false},   {5, 5, 6, false},
};

// One device mode and one zone mode, both set up for the range under test.
struct RangeSetter
{
    // set_range also stores 7777, a value outside every range tested, so a refused set is
    // recognised by 7777 still being there.
    const char* what;
    std::function<void(mode&, uint32_t, uint32_t)>       set_range;
    std::function<void(RGBController&, uint32_t)>         set;
    std::function<uint32_t(RGBController&)>               get;
};

const RangeSetter RANGE_SETTERS[] =
{
    {"device speed", [](mode& m, uint32_t a, uint32_t b) { m.speed_min = a; m.speed_max = b; m.speed = 7777; },
     [](RGBController& c, uint32_t v) { c.SetModeSpeed(0, v); }, [](RGBController& c) { return c.GetModeSpeed(0); }},
    {"device brightness", [](mode& m, uint32_t a, uint32_t b) { m.brightness_min = a; m.brightness_max = b; m.brightness = 7777; },
     [](RGBController& c, uint32_t v) { c.SetModeBrightness(0, v); }, [](RGBController& c) { return c.GetModeBrightness(0); }},
    {"zone speed", [](mode& m, uint32_t a, uint32_t b) { m.speed_min = a; m.speed_max = b; m.speed = 7777; },
     [](RGBController& c, uint32_t v) { c.SetZoneModeSpeed(0, 0, v); }, [](RGBController& c) { return c.GetZoneModeSpeed(0, 0); }},
    {"zone brightness", [](mode& m, uint32_t a, uint32_t b) { m.brightness_min = a; m.brightness_max = b; m.brightness = 7777; },
     [](RGBController& c, uint32_t v) { c.SetZoneModeBrightness(0, 0, v); }, [](RGBController& c) { return c.GetZoneModeBrightness(0, 0); }},
};

class SettersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev.AddMode("Static", 0, MODE_COLORS_PER_LED);
        dev.AddZone("Strip", 4);
        // The zone gets a default mode so that the zone mode setters have an index 0 to work on.
        dev.zones[0].modes.push_back(mode());
        // Registering comes last, so nothing signalled while the device is being built is
        // recorded.
        dev.RegisterUpdateCallback(UpdateEventRecorder::Callback, &events);
    }

    FakeRGBController   dev;
    UpdateEventRecorder events;
};
}

TEST_F(SettersTest, SpeedAndBrightnessAcceptValuesInsideEitherOrderOfRange)
{
    for(const RangeSetter& setter : RANGE_SETTERS)
    {
        for(const RangeCase& c : RANGE_CASES)
        {
            // Both modes are prepared each time, so the loop need not know whether the setter
            // works on the device or the zone.
            setter.set_range(dev.modes[0], c.min, c.max);
            setter.set_range(dev.zones[0].modes[0], c.min, c.max);
            setter.set(dev, c.value);
            EXPECT_EQ(setter.get(dev), c.accepted ? c.value : 7777u)
                << setter.what << " range " << c.min << ".." << c.max << " value " << c.value;
        }
    }
    // These setters only store the value. Neither accepted nor refused calls may signal an event
    // or request a mode update.
    EXPECT_TRUE(events.Codes().empty());
    EXPECT_FALSE(dev.mode_update_pending.load());
}

TEST_F(SettersTest, DirectionNeedsTheFlagOfItsGroup)
{
    struct Case { uint32_t flags, direction; bool accepted; };
    // Flag 0x2 allows 0 and 1 but not 2, 0x4 allows 3, 0x8 allows 5, and 0x800 allows 6 and 9.
    // Direction 10 is refused even with all sixteen low flags set.
    const Case cases[] =
    {
        {0x2, 0, true}, {0x2, 1, true}, {0x2, 2, false}, {0x4, 3, true}, {0x8, 5, true},
        {0x2, 6, false}, {0x800, 6, true}, {0x800, 9, true}, {0xFFFF, 10, false}, {0, 0, false},
    };
    for(const Case& c : cases)
    {
        dev.modes[0].flags     = c.flags;
        // 99 is no valid direction, so it remains visible after a refused call.
        dev.modes[0].direction = 99;
        dev.zones[0].modes[0].flags     = c.flags;
        dev.zones[0].modes[0].direction = 99;
        dev.SetModeDirection(0, c.direction);
        dev.SetZoneModeDirection(0, 0, c.direction);
        uint32_t expected = c.accepted ? c.direction : 99;
        EXPECT_EQ(dev.GetModeDirection(0), expected) << "flags " << c.flags << " direction " << c.direction;
        EXPECT_EQ(dev.GetZoneModeDirection(0, 0), expected) << "flags " << c.flags << " direction " << c.direction;
    }
}

TEST_F(SettersTest, ColorsCountStaysInsideLimits)
{
    dev.modes[0].colors_min = 1;
    dev.modes[0].colors_max = 2;
    dev.modes[0].colors     = {0x112233};

    // A count of 3 exceeds the maximum of 2 and is refused as a whole, not cut down to 2.
    dev.SetModeColorsCount(0, 3);
    EXPECT_EQ(dev.GetModeColorsCount(0), 1u);
    // Growing keeps the colours already there and adds black ones.
    dev.SetModeColorsCount(0, 2);
    ASSERT_EQ(dev.GetModeColorsCount(0), 2u);
    EXPECT_EQ(dev.GetModeColor(0, 0), 0x112233u);
    EXPECT_EQ(dev.GetModeColor(0, 1), 0u);

    dev.SetModeColor(0, 1, 0xABCDEF);
    // Index 2 is one past the end. The write is dropped, and the read below gives 0.
    dev.SetModeColor(0, 2, 0x123456);
    EXPECT_EQ(dev.GetModeColor(0, 1), 0xABCDEFu);
    EXPECT_EQ(dev.GetModeColor(0, 2), 0u);
}

TEST_F(SettersTest, OutOfRangeIndicesChangeNothingAndReadAsEmpty)
{
    dev.SetModeSpeed(5, 1);
    // The first call has a bad zone index, the second a good zone with a bad mode index.
    dev.SetZoneModeSpeed(3, 0, 1);
    dev.SetZoneModeSpeed(0, 3, 1);
    dev.SetColor(99, 0xFFFFFF);
    dev.SetZoneLEDColor(7, 0, 0xFFFFFF);
    EXPECT_EQ(dev.GetModeSpeed(5), 0u);
    EXPECT_EQ(dev.GetZoneName(3), "");
    // A bad zone index yields a default zone, whose active mode is -1.
    EXPECT_EQ(dev.GetZone(3).active_mode, -1);
    EXPECT_EQ(dev.GetZoneActiveMode(3), -1);
    EXPECT_EQ(dev.GetZoneSegmentName(0, 0), "");
    EXPECT_EQ(dev.GetZoneMatrixMapData(0), nullptr);
    EXPECT_EQ(dev.GetColor(99), 0u);
    // Index 4 is the first one past the four LEDs of the zone.
    EXPECT_EQ(dev.GetZoneLEDColor(0, 4), 0u);
    for(rgb_color c : dev.colors)
    {
        EXPECT_EQ(c, 0u);
    }
}

TEST_F(SettersTest, SetCustomModePicksDirectThenCustomThenStaticShowingColours)
{
    struct ModeSpec { const char* name; uint32_t color_mode; };
    struct Case { std::vector<ModeSpec> modes; int expected; };
    // A mode counts only if its colour mode can show set colours. In the first case Direct has
    // none and Static is taken; in the second Direct wins although Custom comes first; in the
    // third Static is passed over for its random colours. An expected -1 means that no mode
    // qualifies.
    const Case cases[] =
    {
        {{{"Static", MODE_COLORS_PER_LED}, {"Direct", MODE_COLORS_NONE}}, 0},
        {{{"Custom", MODE_COLORS_PER_LED}, {"Direct", MODE_COLORS_PER_LED}}, 1},
        {{{"Rainbow", MODE_COLORS_NONE}, {"Static", MODE_COLORS_RANDOM}, {"Custom", MODE_COLORS_MODE_SPECIFIC}}, 2},
        {{{"Rainbow", MODE_COLORS_NONE}}, -1},
    };
    for(const Case& c : cases)
    {
        FakeRGBController d;
        for(const ModeSpec& m : c.modes)
        {
            d.AddMode(m.name, 0, m.color_mode);
        }
        // The first case expects index 0, the mode already active, so there only the two signalled
        // updates show that a mode was picked.
        d.active_mode = 0;
        UpdateEventRecorder rec;
        d.RegisterUpdateCallback(UpdateEventRecorder::Callback, &rec);
        d.SetCustomMode();
        if(c.expected < 0)
        {
            EXPECT_TRUE(rec.Codes().empty());
            EXPECT_EQ(d.GetActiveMode(), 0);
        }
        else
        {
            EXPECT_EQ(d.GetActiveMode(), c.expected) << c.modes[0].name;
            EXPECT_EQ(rec.Count(RGBCONTROLLER_UPDATE_REASON_UPDATEMODE), 2u);
        }
    }
}

TEST_F(SettersTest, SetActiveModeOutOfRangeRequestsNothing)
{
    dev.SetActiveMode(-1);
    // The only mode has index 0, so 1 is just past the end.
    dev.SetActiveMode(1);
    EXPECT_TRUE(events.Codes().empty());
    EXPECT_FALSE(dev.mode_update_pending.load());
    EXPECT_EQ(dev.GetActiveMode(), 0);
}

TEST(SetActiveMode, ZoneModeResetRunsForEveryZoneBeforeTheDeviceModeChanges)
{
    FakeRGBController dev;
    dev.AddMode("Off");
    dev.AddMode("Synced", MODE_FLAG_REQUIRES_ZONE_MODE_RESET);
    for(const char* z : {"A", "B", "C"})
    {
        dev.AddZone(z, 2);
        dev.zones.back().modes.push_back(mode());
        // The field is set directly, so no hook call is recorded before the one under test.
        dev.zones.back().active_mode = 0;
    }
    dev.SetActiveMode(1);

    std::vector<FakeRGBController::HookCall> calls = dev.Calls();
    // Further calls may follow; the first three must be the zone resets.
    ASSERT_GE(calls.size(), 3u);
    // Each row holds the zones' active modes at the moment of one call. The zones are reset one by
    // one, each just before its own hook runs: the first call still sees zones B and C at 0.
    const std::vector<std::vector<int>> expected_zone_modes = {{-1, 0, 0}, {-1, -1, 0}, {-1, -1, -1}};
    for(uint32_t z = 0; z < 3; z++)
    {
        EXPECT_EQ(calls[z].hook, "UpdateZoneMode");
        EXPECT_EQ(calls[z].arg, z);
        EXPECT_EQ(calls[z].active_mode, 0) << "device mode changed before zone " << z;
        EXPECT_EQ(calls[z].zone_modes, expected_zone_modes[z]);
    }
    EXPECT_EQ(dev.GetActiveMode(), 1);
}

TEST_F(SettersTest, ZoneActiveModeBounds)
{
    dev.SetZoneActiveMode(0, 1);
    // -1 is the lowest value accepted, so -2 is refused.
    dev.SetZoneActiveMode(0, -2);
    EXPECT_EQ(dev.GetZoneActiveMode(0), -1);
    EXPECT_TRUE(events.Codes().empty());
    dev.SetZoneActiveMode(0, 0);
    EXPECT_EQ(dev.GetZoneActiveMode(0), 0);
    dev.SetZoneActiveMode(0, -1);
    EXPECT_EQ(dev.GetZoneActiveMode(0), -1);
    // The two accepted calls reach the hook, the two refused ones do not.
    EXPECT_EQ(dev.Count("UpdateZoneMode"), 2u);
}

TEST(LEDNames, DisplayNameFallsBackToTheLEDName)
{
    FakeRGBController dev;
    dev.AddZone("Z", 3);
    // The list is shorter than the LEDs. An empty entry at 0 and no entry at 2 both fall back to
    // the LED's own name, while index 3 has no LED and gives an empty text.
    dev.led_display_names = {"", "Second"};
    EXPECT_EQ(dev.GetLEDDisplayName(0), "Z LED 0");
    EXPECT_EQ(dev.GetLEDDisplayName(1), "Second");
    EXPECT_EQ(dev.GetLEDDisplayName(2), "Z LED 2");
    EXPECT_EQ(dev.GetLEDDisplayName(3), "");
    EXPECT_EQ(dev.GetLEDName(3), "");
}

TEST(ZoneColours, EffectiveCountBoundsZoneLEDWrites)
{
    FakeRGBController dev;
    dev.AddZone("Before", 2);
    dev.AddZone("Effects", 30, ZONE_FLAG_RESIZE_EFFECTS_ONLY);
    dev.AddZone("After", 2);
    // The effects zone claims 30 LEDs but takes up one colour, so the total is 2 + 1 + 2.
    ASSERT_EQ(dev.colors.size(), 5u);

    // Index 5 is below the claimed 30 but not below the effective count of 1. Going by the claim
    // would reach colour 2 + 5 = 7, past the end of the five.
    dev.SetZoneLEDColor(1, 5, 0xFF);
    EXPECT_EQ(dev.colors, std::vector<rgb_color>(5, 0));
    EXPECT_EQ(dev.GetLEDsInZone(1), 1u);

    dev.SetZoneLEDColor(1, 0, 0xFF);
    EXPECT_EQ(dev.colors[2], 0xFFu);
    EXPECT_EQ(dev.GetZoneLEDColor(1, 0), 0xFFu);

    // The last zone starts at colour 3, so the colour just set at 2 must remain.
    dev.SetAllZoneColors(2, 0x00FF00);
    EXPECT_EQ(dev.colors, (std::vector<rgb_color>{0, 0, 0xFF, 0x00FF00, 0x00FF00}));
    dev.SetAllColors(0x0000FF);
    EXPECT_EQ(dev.colors, std::vector<rgb_color>(5, 0x0000FF));
}

TEST_F(SettersTest, HiddenSignalsSixAndSevenOnce)
{
    dev.SetHidden(true);
    EXPECT_TRUE(dev.GetHidden());
    EXPECT_EQ(dev.GetFlags() & CONTROLLER_FLAG_HIDDEN, uint32_t(CONTROLLER_FLAG_HIDDEN));
    dev.SetHidden(false);
    EXPECT_FALSE(dev.GetHidden());
    // Hiding signals 6 and showing signals 7, one event for each change.
    EXPECT_EQ(events.Codes(), (std::vector<uint32_t>{6, 7}));
}

TEST_F(SettersTest, DisplayNamesFollowTheirConfiguredFlags)
{
    dev.display_name = "Mine";
    // A stored display name is used only once the matching flag is set; until then the device's
    // own name is returned. Zones follow the same rule.
    EXPECT_EQ(dev.GetDisplayName(), "Fake Device");
    dev.flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME;
    EXPECT_EQ(dev.GetDisplayName(), "Mine");

    dev.zones[0].display_name = "Shelf";
    EXPECT_EQ(dev.GetZoneDisplayName(0), "Strip");
    dev.zones[0].flags |= ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
    EXPECT_EQ(dev.GetZoneDisplayName(0), "Shelf");
}

TEST_F(SettersTest, TrySetColorsNeedsTheExactSizeAndAFreeLock)
{
    std::vector<rgb_color> frame = {1, 2, 3, 4};
    // Three colours for four LEDs are refused, with no partial write.
    EXPECT_FALSE(dev.TrySetColors({1, 2, 3}));
    EXPECT_EQ(dev.colors, std::vector<rgb_color>(4, 0));

    std::atomic<bool> held{false}, done{false};
    std::thread reader([&]
    {
        // A shared lock is enough to block the writer, which needs the mutex for itself.
        std::shared_lock<std::shared_mutex> lock(dev.access_mutex);
        held = true;
        while(!done)
        {
            std::this_thread::yield();
        }
    });
    // Waiting for the flag makes sure the lock is really held before the attempt.
    while(!held)
    {
        std::this_thread::yield();
    }
    // The call must return at once. If it waited for the lock, done would stay false and the test
    // would hang. The check is non-fatal, so the thread is still released and joined when it
    // fails.
    EXPECT_FALSE(dev.TrySetColors(frame));
    done = true;
    reader.join();

    // The reader's lock is released before its thread ends, so after the join the mutex is free.
    EXPECT_TRUE(dev.TrySetColors(frame));
    EXPECT_EQ(dev.colors, frame);
    // The zone's pointer must see the new frame without being bound again.
    EXPECT_EQ(dev.GetZoneColorsPointer(0)[3], 4u);
}
