/*
 * Checks how the idle settings are read and bounded, what the power configuration request looks
 * like, and how software control is claimed with retries. The settings tests go from a JSON value
 * through ReadIdleGroup, or from a stored section through LoadIdleSettings, and compare the
 * outcome with a GroupRow. The device tests build a controller with Make(), fill in its feature
 * record by hand and look at the requests written and the clock time used. LoadIdleSettings fills
 * settings shared through static functions, so Load() holds their mutex.
 */
#include "hidpp/HidppFixture.h"

#include "DetectionManager.h"
#include "LogRecorder.h"
#include "SettingsManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace
{
using namespace HidppTest;
using nlohmann::json;

// An expected group as a plain aggregate, so that table rows can be written in braces. The field
// order must match Row().
struct GroupRow
{
    bool dim;
    int  brightness;
    int  idle;
    bool sleep;
    int  sleep_s;
};

GroupRow Row(const HIDPP20IdleGroup& g)
{
    return {g.dim_when_idle, g.dim_brightness, g.idle_timeout_s, g.allow_sleep, g.sleep_timeout_s};
}

void ExpectGroup(const HIDPP20IdleGroup& g, const GroupRow& e)
{
    const GroupRow r = Row(g);
    // Compared field by field, so that a failure names the value that differs.
    EXPECT_EQ(r.dim, e.dim);
    EXPECT_EQ(r.brightness, e.brightness);
    EXPECT_EQ(r.idle, e.idle);
    EXPECT_EQ(r.sleep, e.sleep);
    EXPECT_EQ(r.sleep_s, e.sleep_s);
}

TEST(LogitechHIDPP20IdleSettings, GroupsAreReadAndBounded)
{
    struct Case
    {
        const char* name;
        json        value;
        GroupRow    expected;
        size_t      warnings;
    };
    // The sleep timeout is kept at least 30 s above the idle timeout: idle 10 is raised to 15, so
    // sleep 20 becomes 45, and idle 100 turns sleep 50 into 130. At the top, sleep stops at 65535
    // and idle at 65505, which leaves the same 30 s. Bounding a value logs no warning; a value of
    // the wrong type logs one for its key, and null counts as a wrong type.
    const Case cases[] = {
        {"clamped", {{"dim_when_idle", true}, {"dim_brightness", 150}, {"idle_timeout_s", 10}, {"sleep_timeout_s", 20}},
         {true, 100, 15, false, 45}, 0},
        {"empty", json::object(), {false, 50, 60, false, 300}, 0},
        {"sleep follows idle", {{"dim_brightness", -5}, {"idle_timeout_s", 100}, {"allow_sleep", true},
                                {"sleep_timeout_s", 50}},
         {false, 0, 100, true, 130}, 0},
        {"16-bit timers", {{"idle_timeout_s", 100000}, {"sleep_timeout_s", 100000}}, {false, 50, 65505, false, 65535},
         0},
        {"wrong types count as missing",
         {{"dim_when_idle", 1}, {"dim_brightness", "x"}, {"idle_timeout_s", 20.5}, {"allow_sleep", "yes"},
          {"sleep_timeout_s", nullptr}},
         {false, 50, 60, false, 300}, 5},
        {"not an object", 7, {false, 50, 60, false, 300}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A recorder for each row, so that the warnings of one row do not add to the next.
        LogRecorder log;
        ExpectGroup(LogitechHIDPP20Controller::ReadIdleGroup(c.value), c.expected);
        EXPECT_EQ(log.Count(LL_WARNING), c.warnings);
    }
}

class IdleSettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = DetectionManager::Get()->GetSettingsManager();
        DetectionManager::Get()->SetSettingsManager(&settings);
    }
    void TearDown() override { DetectionManager::Get()->SetSettingsManager(before); }

    HIDPP20IdleSettings Load()
    {
        std::lock_guard<std::mutex> lock(LogitechHIDPP20Controller::IdleSettingsMutex());
        LogitechHIDPP20Controller::LoadIdleSettings(LogitechHIDPP20Controller::GetIdleSettings());
        // The copy is made before the lock is released, so the caller can read it without the
        // mutex.
        return LogitechHIDPP20Controller::GetIdleSettings();
    }

    SettingsManager           settings;
    SettingsManagerInterface* before = nullptr;
};

TEST_F(IdleSettingsFixture, SectionIsReadFromTheSettingsStore)
{
    struct Case
    {
        const char* name;
        json        section; // null: no section
        bool        present;
        bool        force_host_mode;
        GroupRow    on_battery;
        GroupRow    plugged_in;
        size_t      warnings;
    };
    const GroupRow defaults = {false, 50, 60, false, 300};
    // An empty section counts as absent. In the last row the three warnings are one for each bad
    // key, and the section is still present although its values fall back to the defaults. The 7
    // given for a group is reported by LoadIdleSettings, since ReadIdleGroup stays silent about a
    // value that is not an object.
    const Case     cases[]  = {
        {"no section", nullptr, false, false, defaults, defaults, 0},
        {"empty section", json::object(), false, false, defaults, defaults, 0},
        {"groups", {{"force_host_mode", true}, {"on_battery", {{"dim_when_idle", true}, {"dim_brightness", 20}}},
                    {"plugged_in", {{"allow_sleep", true}}}},
         true, true, {true, 20, 60, false, 300}, {false, 50, 60, true, 300}, 0},
        {"wrong types", {{"force_host_mode", "yes"}, {"show_unmapped_leds", 1}, {"plugged_in", 7}}, true, false,
         defaults, defaults, 3},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if(c.section.is_null())
        {
            // The store is shared by the rows, so null is written explicitly to make sure no
            // section is left in it.
            settings.SetSettings("LogitechHIDPP20IdleSettings", json());
        }
        else
        {
            settings.SetSettings("LogitechHIDPP20IdleSettings", c.section);
        }
        LogRecorder               log;
        const HIDPP20IdleSettings s = Load();
        EXPECT_EQ(s.present, c.present);
        EXPECT_EQ(s.force_host_mode, c.force_host_mode);
        ExpectGroup(s.on_battery, c.on_battery);
        ExpectGroup(s.plugged_in, c.plugged_in);
        // Loading the same section again reports nothing new.
        Load();
        // Counted over both loads: three warnings, not six, show that a repeated load stays
        // silent.
        EXPECT_EQ(log.Count(LL_WARNING), c.warnings);
    }
}

TEST_F(HIDPP20Fixture, PowerConfigGoesOnlyToTheEffectsFeatureWithPowerFunctions)
{
    struct Case
    {
        const char* name;
        bool        power_functions;
        std::string expected; // empty: nothing sent
    };
    // After 01 00 00 come the two timeouts, high byte first: 15 s is 00 0F and 300 s is 01 2C.
    const Case cases[] = {
        {"effects feature", true, "11 FF 07 77 01 00 00 00 0F 01 2C"},
        {"0x8070", false, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        HIDPP20DeviceInfo& info  = ctrl->GetInfo();
        info.rgb_index           = 0x07;
        info.fn_power_config     = 0x70;
        // The one input that differs between the rows; the feature index and function are set in
        // both, so it alone decides whether the request goes out.
        info.has_power_functions = c.power_functions;
        sim->SetAnswer(0x07, 0x7, {});
        ctrl->WritePowerConfig(15, 300);
        EXPECT_EQ(Writes(), c.expected.empty() ? std::vector<std::vector<uint8_t>>() : StandardReports({c.expected}));
    }
}

TEST_F(HIDPP20Fixture, ClaimWithRetries)
{
    struct Case
    {
        const char* name;
        int         succeed_on; // 0 never
        bool        online;
        bool        result;
        int         calls;
        long long   waited_ms;
    };
    // The wait starts at 20 ms and doubles between attempts. Six attempts have five waits between
    // them, 620 ms in all, and no wait follows the last one.
    const Case cases[] = {
        {"third attempt", 3, true, true, 3, 20 + 40},
        {"never", 0, true, false, 6, 20 + 40 + 80 + 160 + 320},
        {"offline", 1, false, false, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        if(!c.online)
        {
            // Enough lost answers for the ten probes below to take the controller offline, which
            // the assertion confirms before the claim is tried.
            sim->Lose(0x05, 0x1, 100);
            uint8_t answer[60];
            for(int i = 0; i < 10; i++)
            {
                ctrl->SendAcked(0x05, 0x10, nullptr, 0, answer, 60, HIDPP20Policy::Probe);
            }
            ASSERT_FALSE(ctrl->IsOnline());
        }
        int calls = 0;
        // In the offline row the first call would succeed, so a count of 0 shows that the callback
        // was not asked at all.
        ctrl->SetClaimCallback([&] { return ++calls == c.succeed_on; });
        LogRecorder     log;
        // Read after the probes, so that time they spend is not taken for retry waits.
        const long long start = clock.ElapsedMs();
        EXPECT_EQ(ctrl->ClaimSWControlWithRetries("reconnect", true), c.result);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(clock.ElapsedMs() - start, c.waited_ms);
        if(c.result)
        {
            EXPECT_TRUE(log.Has(LL_INFO, "SW control claimed after reconnect (attempt 3/6)"));
        }
        if(c.online && !c.result)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, "SW control claim failed after reconnect (6 attempts)"));
        }
    }
}

TEST_F(HIDPP20Fixture, ClaimWithResetClaimsAgain)
{
    struct Case
    {
        bool   reset;
        size_t writes;
    };
    for(const Case& c : {Case{false, 0}, Case{true, 1}})
    {
        SCOPED_TRACE(c.reset);
        Make();
        HIDPP20DeviceInfo& info   = ctrl->GetInfo();
        info.rgb_index            = 0x07;
        info.rgb_feature_id       = 0x8070;
        info.is_color_led_effects = true;
        info.fn_sw_control        = 0x80;
        sim->SetAnswer(0x07, 0x8, {});
        // Puts the controller in the claimed state. A second claim then sends nothing, unless the
        // reset makes the controller forget the first.
        ASSERT_TRUE(ctrl->ClaimSWControl());
        FakeHid::ClearReports();
        ctrl->SetClaimCallback([&] { return ctrl->ClaimSWControl(); });
        // Both rows succeed; the number of requests is what tells them apart.
        EXPECT_TRUE(ctrl->ClaimSWControlWithRetries("reconnect", c.reset));
        EXPECT_EQ(Writes().size(), c.writes);
    }
}
}
