/*
 * Drives the controller's power manager by hand and checks when a wireless keyboard dims, goes
 * idle, sleeps and wakes, and which requests that sends. Keyboard() stores the settings, scripts
 * the simulated device and makes the first pass; the tests then report activity with
 * onUserActivity and move time with PassAfter. Results come back on two paths: TakeEffectsWrites
 * returns the requests to the effects feature, and the repaint callback adds the current
 * brightness to `levels`. Keyboard() has to run first in a test, because it makes the controller
 * and clears the traffic of the first pass.
 */
#include "hidpp/HidppFixture.h"

#include "DetectionManager.h"
#include "LogRecorder.h"
#include "SettingsManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using namespace HidppTest;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr int ACTIVE  = 0;
constexpr int DIMMING = 1;
constexpr int IDLE    = 2;
constexpr int SLEEP   = 3;

// The third byte is the feature index 3. The fourth holds the function in its high nibble: 57 is
// fn_sw_control 0x50 with 7 in the low nibble, and 87 is fn_power_mode 0x80 with the same 7.
// Changing those values in Keyboard() means changing these strings.
const char* const SW_IDLE    = "11 FF 03 57 01 03 03";
const char* const SW_ACTIVE  = "11 FF 03 57 01 03 05";
const char* const SLEEP_MODE = "11 FF 03 87 01 03 00";
const char* const WAKE_MODE  = "11 FF 03 87 01 01";

// A wireless keyboard: effects feature 0x8071 at index 3, battery status 0x1004 at 6.
// The power manager's passes run on the test thread, on the fixture's clock.
class PowerManagerFixture : public HIDPP20Fixture
{
protected:
    void SetUp() override
    {
        HIDPP20Fixture::SetUp();
        before = DetectionManager::Get()->GetSettingsManager();
        // The singleton now points at a member of this fixture, so TearDown must put the old
        // manager back before `settings` is destroyed.
        DetectionManager::Get()->SetSettingsManager(&settings);
    }
    void TearDown() override
    {
        HIDPP20Fixture::TearDown();
        DetectionManager::Get()->SetSettingsManager(before);
    }

    // section null: no settings section.
    void Keyboard(const json& section, uint8_t external = 0)
    {
        settings.SetSettings("LogitechHIDPP20IdleSettings", section);
        Make();
        HIDPP20DeviceInfo& info  = ctrl->GetInfo();
        info.rgb_index           = 3;
        info.rgb_feature_id      = 0x8071;
        info.has_power_functions = true;
        info.fn_sw_control       = 0x50;
        info.fn_power_config     = 0x70;
        info.fn_power_mode       = 0x80;
        sim->AddFeature(0x1004, 6);
        // The high nibbles of 0x50, 0x70 and 0x80 above; a request to a function without a
        // scripted answer would not succeed.
        for(uint8_t fn : {5, 7, 8})
        {
            sim->SetAnswer(3, fn, {});
        }
        Battery(external);
        ctrl->SetRepaintCallback([this] { levels.push_back(ctrl->GetBrightnessPercent()); });
        // The first pass reads the power source and applies the settings.
        ctrl->PowerManagerPass();
        // Drops what the first pass sent and painted, so that a test compares just its own
        // requests and levels.
        FakeHid::ClearReports();
        levels.clear();
    }

    // The fourth answer byte is the power source: 0 on battery, 1 plugged in. This changes the
    // scripted answer alone; the controller notices at its next query.
    void Battery(uint8_t external) { sim->SetAnswer(6, 1, {0x00, 0x00, 0x00, external}); }

    void PassAfter(Clock::duration d)
    {
        // Time moves before the pass, so the pass sees a deadline that falls exactly on `d` as
        // reached.
        clock.Advance(d);
        ctrl->PowerManagerPass();
    }

    // Requests to the effects feature since the last look.
    std::vector<std::vector<uint8_t>> TakeEffectsWrites()
    {
        std::vector<std::vector<uint8_t>> out;
        for(const std::vector<uint8_t>& w : Writes())
        {
            // Byte 2 is the feature index. Battery queries go to index 6 and are left out, so they
            // cannot upset the exact comparisons.
            if(w.size() > 2 && w[2] == 3)
            {
                out.push_back(w);
            }
        }
        FakeHid::ClearReports();
        return out;
    }

    SettingsManager           settings;
    SettingsManagerInterface* before = nullptr;
    std::vector<int>          levels;
};

json Group(bool dim, int brightness, int idle, bool sleep, int sleep_s)
{
    return {{"dim_when_idle", dim}, {"dim_brightness", brightness}, {"idle_timeout_s", idle}, {"allow_sleep", sleep},
            {"sleep_timeout_s", sleep_s}};
}

TEST_F(PowerManagerFixture, DimRampSleepAndWake)
{
    // From 100 to 50 percent in 25 steps of 200 ms is 2 percent a step, which gives 98, 96 and so
    // on down to 50.
    Keyboard({{"on_battery", Group(true, 50, 60, true, 300)}});
    ctrl->onUserActivity(false);
    EXPECT_EQ(ctrl->GetPowerState(), DIMMING);
    EXPECT_EQ(TakeEffectsWrites(), StandardReports({SW_IDLE}));

    ctrl->PowerManagerPass();
    // 150 ms is less than one step, so just the first level, 98, has been painted. The loop below
    // adds the other 24.
    PassAfter(150ms);
    EXPECT_EQ(levels, std::vector<int>{98});
    for(int step = 2; step <= 25; step++)
    {
        PassAfter(200ms);
    }
    std::vector<int> ramp;
    for(int level = 98; level >= 50; level -= 2)
    {
        ramp.push_back(level);
    }
    EXPECT_EQ(levels, ramp);
    EXPECT_EQ(ctrl->GetPowerState(), IDLE);
    EXPECT_EQ(ctrl->GetBrightnessPercent(), 50);

    // Sleep follows 300 - 60 s after the ramp ended.
    PassAfter(239s);
    EXPECT_EQ(ctrl->GetPowerState(), IDLE);
    PassAfter(1s);
    EXPECT_EQ(ctrl->GetPowerState(), SLEEP);
    EXPECT_EQ(TakeEffectsWrites(), StandardReports({SLEEP_MODE}));

    levels.clear();
    ctrl->onUserActivity(true);
    EXPECT_EQ(ctrl->GetPowerState(), ACTIVE);
    // The order counts: the device leaves sleep mode before the software control request goes out.
    EXPECT_EQ(TakeEffectsWrites(), StandardReports({WAKE_MODE, SW_ACTIVE}));
    EXPECT_EQ(levels, std::vector<int>{100});
    EXPECT_TRUE(ctrl->TakeRepaintRequest());
}

TEST_F(PowerManagerFixture, IdleEventFollowsTheSettingsForThePowerSource)
{
    struct Case
    {
        const char* name;
        json        section;
        uint8_t     external;
        int         state;
        bool        claims;   // SetSWControl(3, 3) sent
        int         sleep_in; // seconds until SLEEP, -1 never
    };
    // The sleep delay runs from the idle event and is the sleep timeout less the idle timeout: 100
    // - 60 gives 40 s in the third row. With dimming and sleep both off, the idle event changes
    // nothing and sends nothing.
    const Case cases[] = {
        {"no section: the device's timers", json(), 0, IDLE, true, 240},
        {"battery, dim and sleep off", {{"on_battery", Group(false, 50, 60, false, 300)}}, 0, ACTIVE, false, -1},
        {"battery, sleep only", {{"on_battery", Group(false, 50, 60, true, 100)}}, 0, IDLE, true, 40},
        {"plugged in group", {{"on_battery", Group(false, 50, 60, false, 300)}, {"plugged_in", Group(true, 30, 20, false, 300)}},
         1, DIMMING, true, -1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Keyboard(c.section, c.external);
        ctrl->onUserActivity(false);
        EXPECT_EQ(ctrl->GetPowerState(), c.state);
        EXPECT_EQ(TakeEffectsWrites(), c.claims ? StandardReports({SW_IDLE}) : StandardReports({}));
        if(c.sleep_in < 0)
        {
            // Longer than the 300 s sleep timeout of both groups that reach this branch.
            PassAfter(std::chrono::seconds(400));
            EXPECT_NE(ctrl->GetPowerState(), SLEEP);
            continue;
        }
        PassAfter(std::chrono::seconds(c.sleep_in) - 50ms);
        EXPECT_EQ(ctrl->GetPowerState(), IDLE);
        PassAfter(50ms);
        EXPECT_EQ(ctrl->GetPowerState(), SLEEP);
        EXPECT_EQ(TakeEffectsWrites(), StandardReports({SLEEP_MODE}));
    }
}

TEST_F(PowerManagerFixture, FailedSleepReturnsToIdleAndIsTriedAgain)
{
    Keyboard(json());
    // The device answers function 8, the power mode request, with error 5.
    sim->Error(3, 8, 0x05);
    ctrl->onUserActivity(false);
    // Discards the request sent by the idle event, so that the sleep requests stand alone below.
    TakeEffectsWrites();
    LogRecorder log;
    PassAfter(240s);
    EXPECT_EQ(ctrl->GetPowerState(), IDLE);
    EXPECT_TRUE(log.Has(LL_DEBUG, "SetRgbPowerMode(3) failed after retries (result=-1), reverting to IDLE"));
    PassAfter(50ms);
    // One request from each of the two passes: the state went back to IDLE, so the sleep deadline
    // still holds 50 ms later.
    EXPECT_EQ(TakeEffectsWrites(), StandardReports({SLEEP_MODE, SLEEP_MODE}));
}

TEST_F(PowerManagerFixture, PluggingInSwitchesToThePluggedInGroupAtTheNextPowerQuery)
{
    Keyboard({{"on_battery", Group(false, 50, 60, false, 300)}, {"plugged_in", Group(true, 30, 20, true, 100)}});
    Battery(1);
    // The first pass in Keyboard() queried the power source, and the next query comes 60 s later.
    // At 59 s the new answer is still unread.
    PassAfter(59s);
    EXPECT_EQ(TakeEffectsWrites(), StandardReports({}));
    PassAfter(1s);
    // Idle 20 s and sleep 100 s go to the device.
    EXPECT_EQ(TakeEffectsWrites(), StandardReports({"11 FF 03 77 01 00 00 00 14 00 64"}));
    ctrl->onUserActivity(false);
    EXPECT_EQ(ctrl->GetPowerState(), DIMMING);
    for(int step = 1; step <= 25; step++)
    {
        PassAfter(200ms);
    }
    // Here 25 steps cover 70 percent, 2.8 a step, and still end exactly on 30.
    EXPECT_EQ(ctrl->GetBrightnessPercent(), 30);
}

TEST_F(PowerManagerFixture, RetryPaintsFireWhenDue)
{
    Keyboard(json());
    // The delay doubles with each retry scheduled. One millisecond early nothing is painted, and a
    // further second shows that a retry fires once.
    const int delays_ms[] = {50, 100, 200, 400, 800};
    for(int delay : delays_ms)
    {
        SCOPED_TRACE(delay);
        levels.clear();
        ASSERT_TRUE(ctrl->ScheduleRetryPaint());
        PassAfter(std::chrono::milliseconds(delay - 1));
        EXPECT_TRUE(levels.empty());
        PassAfter(1ms);
        EXPECT_EQ(levels.size(), 1u);
        PassAfter(1s);
        EXPECT_EQ(levels.size(), 1u);
    }
    // The sixth request is refused. Taking the count returns 5 and resets it, which is why
    // scheduling works again afterwards.
    EXPECT_FALSE(ctrl->ScheduleRetryPaint());
    EXPECT_EQ(ctrl->TakeRetryPaintCount(), 5);
    EXPECT_TRUE(ctrl->ScheduleRetryPaint());
}
}
