#include "hidpp/HidppFixture.h"

#include "Backstop.h"
#include "DetectionManager.h"
#include "LogRecorder.h"
#include "ManualClock.h"
#include "SettingsManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace
{
using namespace HidppTest;
using namespace std::chrono_literals;

constexpr int IDLE = 2;

// The effects feature 0x8071 at `index` with power functions, known to the controller.
void KnownEffectsFeature(HIDPP20DeviceInfo& info, uint8_t index)
{
    info.rgb_index           = index;
    info.rgb_feature_id      = 0x8071;
    info.has_power_functions = true;
    info.fn_set_effect       = 0x10;
    info.fn_sw_control       = 0x50;
    info.fn_power_config     = 0x70;
    info.fn_power_mode       = 0x80;
    info.features[0x8071]    = {index, 0};
}

// A wireless keyboard whose power manager and event watcher run on their
// threads, on a clock that moves only when the test moves it.
class WatcherFixture : public HIDPP20Fixture
{
protected:
    void SetUp() override
    {
        HIDPP20Fixture::SetUp();
        FakeHid::SetTimedReads();
        before = DetectionManager::Get()->GetSettingsManager();
        DetectionManager::Get()->SetSettingsManager(&settings);
    }
    void TearDown() override
    {
        StopAdvancing([this] { ctrl.reset(); });
        HIDPP20Fixture::TearDown();
        DetectionManager::Get()->SetSettingsManager(before);
    }

    // Effects feature at 3, wireless status 0x1D4B at 4, battery status 0x1004 at 6.
    // `before_start` sets the controller up before its threads run.
    void StartKeyboard(const std::function<void()>& before_start = {})
    {
        Make();
        HIDPP20DeviceInfo& info = ctrl->GetInfo();
        KnownEffectsFeature(info, 3);
        info.wireless_status_index = 4;
        info.features[0x1D4B]      = {4, 0};
        sim->AddFeature(0x1004, 6);
        for(uint8_t fn : {3, 5, 7, 8})
        {
            sim->SetAnswer(3, fn, fn == 3 ? Bytes("00 00 20 00 00") : std::vector<uint8_t>());
        }
        sim->SetAnswer(6, 1, Bytes("00 00 00 00"));
        ctrl->SetClaimCallback([this] {
            claims++;
            return true;
        });
        if(before_start)
        {
            before_start();
        }
        ctrl->StartPowerManager();
        FakeHid::ClearReports();
    }

    // Moves the clock on 1 ms at a time until `done` holds (real time
    // bounded); the clock time that took.
    // `caught_up` (given the clock's time since the start) holds once the
    // threads have done what is due by then; the clock waits for it (at most 5 s).
    long long AdvanceUntil(const std::function<bool()>& done, int limit_ms = 2000, int step_ms = 1,
                           const std::function<bool(long long)>& caught_up = nullptr)
    {
        const Clock::time_point start = manual.Now();
        for(int i = 0; i < limit_ms / step_ms && !done(); i++)
        {
            for(int k = 0; k < 100 && !done(); k++)
            {
                std::this_thread::sleep_for(100us);
            }
            const long long elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(manual.Now() - start).count();
            for(int k = 0; caught_up && k < 50000 && !done() && !caught_up(elapsed); k++)
            {
                std::this_thread::sleep_for(100us);
            }
            if(!done())
            {
                manual.Advance(std::chrono::milliseconds(step_ms));
            }
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(manual.Now() - start).count();
    }

    // Runs `stop` while the clock moves, so that waits on it end.
    void StopAdvancing(const std::function<void()>& stop)
    {
        auto done = std::async(std::launch::async, stop);
        for(int i = 0; i < 1000 && done.wait_for(1ms) != std::future_status::ready; i++)
        {
            manual.Advance(5ms);
        }
        done.wait();
    }

    bool Wrote(const std::string& prefix)
    {
        const std::vector<uint8_t> p = Bytes(prefix);
        for(const std::vector<uint8_t>& w : Writes())
        {
            if(w.size() >= p.size() && std::equal(p.begin(), p.end(), w.begin()))
            {
                return true;
            }
        }
        return false;
    }

    // The program's 50 ms bound plus the test's own 1 ms clock steps.
    static constexpr long long WITHIN_MS = 55;

    ManualClock               manual;
    SettingsManager           settings;
    SettingsManagerInterface* before = nullptr;
    std::atomic<int>          claims{0};
};

TEST_F(WatcherFixture, ReportsAreRoutedByKind)
{
    struct Case
    {
        const char* name;
        const char* report;    // empty: the read fails
        bool        queued;    // taken by ReadQueued before the marker answer
        bool        reconnects;
        const char* effect;    // a log line or a request prefix the power thread sends, or null
    };
    const Case cases[] = {
        {"idle activity event", "11 FF 03 10 00", false, false, "11 FF 03 57 01 03 03"},
        {"active activity event while active", "11 FF 03 10 01", false, false, nullptr},
        {"wireless status event", "11 FF 04 00 01 00", false, true, nullptr},
        {"wireless status answer", "11 FF 04 07 01 00", true, false, nullptr},
        {"battery status event", "11 FF 06 00 00 00 00 01", false, false, "11 FF 06 17"},
        {"error reply", "11 FF FF 03 57 05", true, false, nullptr},
        {"event of another feature", "11 FF 09 00 01", false, false, nullptr},
        {"read error", "", false, false, "HID read error: device removed"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings.SetSettings("LogitechHIDPP20IdleSettings", nlohmann::json());
        StartKeyboard();
        claims = 0;
        LogRecorder log;
        if(*c.report)
        {
            FakeHid::QueueInput(PATH, Bytes(c.report, 20));
        }
        else
        {
            FakeHid::FailNext(PATH, FakeHid::Report::Read);
        }
        if(c.effect)
        {
            const std::string effect = c.effect;
            const bool        line   = effect.find(' ') != 2;
            const long long   took   = AdvanceUntil([&] {
                return line ? log.Has(LL_DEBUG, effect) : Wrote(effect);
            });
            EXPECT_LE(took, WITHIN_MS);
            EXPECT_TRUE(line ? log.Has(LL_DEBUG, effect) : Wrote(effect));
        }
        if(c.reconnects)
        {
            EXPECT_LE(AdvanceUntil([&] { return claims > 0; }), WITHIN_MS);
            EXPECT_TRUE(log.Has(LL_DEBUG, "Reconnecting device"));
        }
        if(!*c.report)
        {
            EXPECT_FALSE(ctrl->IsOnline());
            // The watcher reads on after its pause.
            AdvanceUntil([] { return false; }, 120);
            EXPECT_EQ(log.Count(LL_DEBUG, "HID read error"), 1u);
        }
        if(c.queued || !c.effect)
        {
            // A marker answer follows: the first entry shows whether the report was queued.
            FakeHid::QueueInput(PATH, Bytes("11 FF 0A 17 AA", 20));
            uint8_t f = 0;
            uint8_t b = 0;
            uint8_t d[60];
            EXPECT_GT(ctrl->ReadQueued(&f, &b, d, sizeof(d), 1000), 0);
            const std::vector<uint8_t> report = Bytes(c.report, 20);
            EXPECT_EQ(f, c.queued ? report[2] : 0x0A);
            EXPECT_EQ(b, c.queued ? report[3] : 0x17);
        }
        if(!c.reconnects)
        {
            EXPECT_FALSE(log.Has(LL_DEBUG, "Reconnecting device"));
        }
        if(c.report == std::string("11 FF 03 10 00"))
        {
            AdvanceUntil([this] { return ctrl->GetPowerState() == IDLE; });
            EXPECT_EQ(ctrl->GetPowerState(), IDLE);
        }
        StopAdvancing([this] { ctrl.reset(); });
    }
}

TEST_F(WatcherFixture, WirelessKeyboardDimsSleepsAndWakesOnItsThreads)
{
    settings.SetSettings("LogitechHIDPP20IdleSettings",
                         {{"on_battery", {{"dim_when_idle", true}, {"allow_sleep", true}, {"idle_timeout_s", 15},
                                          {"sleep_timeout_s", 45}}}});
    std::mutex       levels_mutex;
    std::vector<int> levels;
    StartKeyboard([&] {
        LogitechHIDPP20Controller* c = ctrl.get();
        c->SetRepaintCallback([&levels_mutex, &levels, c] {
            std::lock_guard<std::mutex> lock(levels_mutex);
            levels.push_back(c->GetBrightnessPercent());
        });
    });
    auto state_is = [this](int state) { return [this, state] { return ctrl->GetPowerState() == state; }; };

    FakeHid::QueueInput(PATH, Bytes("11 FF 03 10 00", 20));
    AdvanceUntil(state_is(1));
    ASSERT_EQ(ctrl->GetPowerState(), 1);
    // A dim step is timed from the watcher's wake-up: the clock passes a step
    // only once the watcher has taken it, or a busy machine stretches the ramp.
    auto steps_taken = [&](long long elapsed) {
        std::lock_guard<std::mutex> lock(levels_mutex);
        return levels.size() >= std::min<size_t>(25, static_cast<size_t>(elapsed / 200 + 1));
    };
    const long long ramp_ms = AdvanceUntil(state_is(IDLE), 6000, 50, steps_taken);
    EXPECT_GE(ramp_ms, 4800);
    EXPECT_LE(ramp_ms, 5050);
    {
        std::lock_guard<std::mutex> lock(levels_mutex);
        ASSERT_EQ(levels.size(), 25u);
        EXPECT_EQ(levels.front(), 98);
        EXPECT_EQ(levels.back(), 50);
    }
    // Sleep 45 s after idle 15 s.
    const long long sleep_ms = AdvanceUntil(state_is(3), 40000, 500);
    EXPECT_GE(sleep_ms, 29500);
    EXPECT_LE(sleep_ms, 30500);
    // The state turns SLEEP just before the request goes out.
    EXPECT_LE(AdvanceUntil([this] { return Wrote("11 FF 03 87 01 03 00"); }), WITHIN_MS);
    EXPECT_TRUE(Wrote("11 FF 03 87 01 03 00"));

    FakeHid::ClearReports();
    FakeHid::QueueInput(PATH, Bytes("11 FF 03 10 01", 20));
    EXPECT_LE(AdvanceUntil(state_is(0)), WITHIN_MS);
    EXPECT_EQ(ctrl->GetBrightnessPercent(), 100);
    EXPECT_TRUE(Wrote("11 FF 03 87 01 01"));
    EXPECT_TRUE(Wrote("11 FF 03 57 01 03 05"));
    // The repaint callback refers to this test's locals.
    StopAdvancing([this] { ctrl.reset(); });
}

TEST_F(WatcherFixture, PowerThreadInsideReconnectIsStoppedBeforeTheWatcher)
{
    StartKeyboard();
    std::atomic<bool> entered{false};
    std::atomic<bool> claimed{false};
    ctrl->SetClaimCallback([&] {
        entered = true;
        // The answer comes 100 ms later, through the watcher, while the stop runs.
        sim->Lose(3, 5, 1);
        FakeHid::QueueInput(PATH, Bytes("11 FF 03 57", 20), Clock::Now() + 100ms);
        claimed = ctrl->SetSWControl(3, 6) > 0;
        return claimed.load();
    });
    ctrl->SetPendingLinkEvent(1);
    AdvanceUntil([&] { return entered.load(); });
    ASSERT_TRUE(entered);
    // The power manager thread now waits for the answer.
    std::this_thread::sleep_for(20ms);
    LogRecorder log;
    StopAdvancing([&] { ctrl->StopPowerManager(); });
    EXPECT_TRUE(claimed);
    // Answered through the queue on the first attempt: the watcher still ran.
    size_t attempts = 0;
    for(const std::vector<uint8_t>& w : Writes())
    {
        attempts += w == Bytes("11 FF 03 57 01 03 06", 20);
    }
    EXPECT_EQ(attempts, 1u);
    EXPECT_TRUE(log.Has(LL_DEBUG, "Power manager stopped"));
    // Stopping again does nothing.
    log.Clear();
    ctrl->StopPowerManager();
    EXPECT_EQ(log.CountAll(), 0u);
}

TEST_F(WatcherFixture, StopWakesAnIdleDevice)
{
    settings.SetSettings("LogitechHIDPP20IdleSettings", nlohmann::json());
    StartKeyboard();
    FakeHid::QueueInput(PATH, Bytes("11 FF 03 10 00", 20));
    AdvanceUntil([this] { return ctrl->GetPowerState() == IDLE; });
    ASSERT_EQ(ctrl->GetPowerState(), IDLE);
    FakeHid::ClearReports();
    StopAdvancing([this] { ctrl->StopPowerManager(); });
    EXPECT_EQ(ctrl->GetPowerState(), 0);
    EXPECT_TRUE(Wrote("11 FF 03 57 01 03 05"));
    EXPECT_FALSE(Wrote("11 FF 03 87"));
}

// A device whose effects feature moved from index 3 to 5 while it was away.
class ReconnectFixture : public HIDPP20Fixture
{
protected:
    void MovedEffectsFeature(uint8_t code)
    {
        Make();
        KnownEffectsFeature(ctrl->GetInfo(), 3);
        for(uint8_t fn : {5, 7, 8})
        {
            sim->Error(3, fn, code);
            sim->SetAnswer(5, fn, {});
        }
        sim->AddFeature(0x8071, 5);
        sim->SetAnswerFor(5, 0, {0xFF, 0xFF, 0x00}, Bytes("00 00 00"));
        ctrl->SetClaimCallback([this] { return ctrl->ClaimSWControl(); });
    }
};

TEST_F(ReconnectFixture, RejectedFeatureMapIsRediscoveredAndClaimedAgain)
{
    struct Case
    {
        uint8_t code;
        bool    rediscovers;
    };
    for(const Case& c : {Case{0x06, true}, Case{0x07, true}, Case{0x05, false}})
    {
        SCOPED_TRACE(c.code);
        MovedEffectsFeature(c.code);
        LogRecorder log;
        ctrl->Reconnect();
        char warning[64];
        snprintf(warning, sizeof(warning), "rejected (err 0x%02X), rediscovering", c.code);
        EXPECT_EQ(log.Has(LL_WARNING, warning), c.rediscovers);
        EXPECT_EQ(ctrl->GetInfo().rgb_index, c.rediscovers ? 5 : 3);
        bool claimed_at_new_index = false;
        for(const std::vector<uint8_t>& w : Writes())
        {
            claimed_at_new_index = claimed_at_new_index || w == Bytes("11 FF 05 57 01 03 06", 20);
        }
        EXPECT_EQ(claimed_at_new_index, c.rediscovers);
        EXPECT_FALSE(ctrl->IsRediscovering());
    }
}

TEST_F(ReconnectFixture, RediscoveryPublishesTheWholeRecord)
{
    MovedEffectsFeature(0x06);
    sim->AddFeature(0x0005, 2);
    sim->SetAnswer(2, 0, {6});
    sim->SetAnswerFor(2, 1, {0}, Bytes("47 39 31 35 20 58"));
    std::atomic<bool>    done{false};
    std::atomic<int>     samples{0};
    std::atomic<int>     torn{0};
    std::thread          reader([&] {
        while(!done)
        {
            auto          lock  = ctrl->ReadInfo();
            const uint8_t index = ctrl->GetInfo().rgb_index;
            const bool    named = ctrl->GetInfo().name == "G915 X";
            // Either the old record (index 3, no name) or the new one.
            torn += !((index == 3 && !named) || (index == 5 && named));
            samples++;
        }
    });
    for(int i = 0; i < BACKSTOP_MS && samples == 0; i++)
    {
        std::this_thread::sleep_for(1ms);
    }
    ctrl->Rediscover();
    done = true;
    reader.join();
    EXPECT_GT(samples, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(ctrl->GetInfo().rgb_index, 5);
    EXPECT_EQ(ctrl->GetInfo().name, "G915 X");
    // The control features are looked up anew, in this order.
    std::vector<uint16_t> control;
    for(const std::vector<uint8_t>& w : Writes())
    {
        const uint16_t id = static_cast<uint16_t>(w[4] << 8 | w[5]);
        if(w[2] == 0 && (w[3] >> 4) == 0 && (id == 0x8101 || id == 0x8100 || id == 0x1D4B || id == 0x4522))
        {
            control.push_back(id);
        }
    }
    EXPECT_EQ(control, (std::vector<uint16_t>{0x8101, 0x8100, 0x1D4B, 0x4522}));
}

TEST_F(HIDPP20Fixture, AdoptedNameIsBoundedAndPrintable)
{
    struct Case
    {
        const char* name;
        std::string adopted;
        const char* before; // device name before
        const char* after;
        bool        used_as_fallback;
    };
    const Case cases[] = {
        {"accepted, no name yet", "G915 X", "", "G915 X", true},
        {"accepted, name kept", "G915 X", "G915", "G915", true},
        {"64 characters", std::string(64, 'a'), "", "", true},
        {"65 characters", std::string(65, 'a'), "", "", false},
        {"control character", "G9\x01", "", "", false},
        {"empty", "", "", "", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        ctrl->GetInfo().name = c.before;
        ctrl->AdoptDeviceName(c.adopted);
        const std::string expected = *c.after || c.adopted.size() != 64 ? c.after : c.adopted;
        EXPECT_EQ(ctrl->GetInfo().name, expected);
        if(!*c.before && c.used_as_fallback)
        {
            EXPECT_EQ(ctrl->GetLogPrefix(), "[LogitechHID++ " + c.adopted + "]");
        }
        // Without the name feature the receiver's name stands in.
        ctrl->ReadDeviceName();
        EXPECT_EQ(ctrl->GetInfo().name == c.adopted, c.used_as_fallback);
    }
}
}
