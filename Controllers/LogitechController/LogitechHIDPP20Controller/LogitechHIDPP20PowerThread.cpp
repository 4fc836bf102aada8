/*
 * Steps the lighting through full brightness, dimming, idle and sleep, and repaints as it goes. A
 * loop repeats one pass with a short pause between; each pass takes the pending activity and link
 * events from atomics, then advances the dim ramp or the sleep deadline. After that the pass
 * refreshes the power source and the idle settings, which supply the timeouts and dim level that
 * later passes use. State changes happen under power_mutex, while the settings step takes
 * call_mutex instead.
 */
#include "LogitechHIDPP20Controller.h"

#include "Clock.h"
#include "LogManager.h"
#include "LogitechHIDPP20Wire.h"

#include <algorithm>
#include <chrono>

namespace
{
// An idle report moves ACTIVE to DIMMING, or straight to IDLE when dimming is off. IDLE leads to
// SLEEP at the deadline, and user activity returns the other states to ACTIVE.
enum PowerState : int32_t
{
    ACTIVE   = 0,
    DIMMING  = 1,
    IDLE     = 2,
    SLEEP    = 3,
};

// The first step is due at once, so 25 steps span 24 intervals, or at least 4.8 seconds.
constexpr int  DIM_STEPS          = 25;
constexpr auto DIM_STEP_INTERVAL  = std::chrono::milliseconds(200);
constexpr auto POWER_QUERY_PERIOD = std::chrono::seconds(60);
constexpr auto SETTINGS_PERIOD    = std::chrono::milliseconds(500);
constexpr int  PASS_PAUSE_MS      = 50;

// Seconds from the start of IDLE until SLEEP.
unsigned SleepIn(unsigned sleep_s, unsigned idle_s)
{
    // The test keeps the unsigned subtraction from wrapping. Timeouts of 300 and 60 give 240,
    // while 60 and 300 give 0, which makes sleep due immediately.
    return sleep_s > idle_s ? sleep_s - idle_s : 0;
}

}

void LogitechHIDPP20Controller::PowerManagerLoop()
{
    while(power_thread_running)
    {
        PowerManagerPass();
        PauseWhile(power_thread_running, PASS_PAUSE_MS);
    }
}

// Events are handled before the state machine, so a ramp started by an idle report takes its first
// step in the same pass.
void LogitechHIDPP20Controller::PowerManagerPass()
{
    // The exchange reads and clears in one step, so a report stored meanwhile is kept for the next
    // pass. Negative means nothing is pending, and the low byte tells active from idle.
    const int32_t activity = pending_activity.exchange(-1);
    if(activity >= 0)
    {
        std::lock_guard<std::mutex> lock(power_mutex);
        onUserActivity((activity & 0xFF) != 0);
    }

    // Zero means no event, positive a link that came up and negative one that went down. A single
    // slot is kept, so a newer event replaces one not yet taken.
    const int32_t link = pending_link_event.exchange(0);
    if(link > 0)
    {
        if(bridge_index)
        {
            ReprobeSubDevice();
        }
        else
        {
            Reconnect();
        }
    }
    else if(link < 0)
    {
        LOG_DEBUG("%s Device disconnected", log_prefix.c_str());
        online = false;
    }

    {
        // The lock stays held through the repaint callback and the sleep command, so neither may
        // wait for a thread that needs power_mutex.
        std::lock_guard<std::mutex> lock(power_mutex);
        const Clock::time_point     now = Clock::Now();
        if(power_state == DIMMING && now >= next_dim_step)
        {
            dim_step++;
            // With a target of 50, step 1 gives 100 - 50 * 1 / 25 = 98 and step 25 gives 50. The
            // multiplication comes first because dividing step by 25 first would give 0 until the
            // last step.
            const int level    = std::max(100 - (100 - dim_brightness) * dim_step / DIM_STEPS, dim_brightness);
            brightness_percent = level;
            if(repaint_callback)
            {
                repaint_callback();
            }
            if(dim_step >= DIM_STEPS)
            {
                power_state        = IDLE;
                unsigned effective = sleep_timeout_s;
                // The device's own sleep ramp is taken off the timeout, and the comparison
                // prevents wrapping below zero. A timeout of 300 with a ramp of 60 leaves 240; an
                // idle timeout of 60 then puts the deadline 180 seconds away.
                if(info.sleep_ramp_known && info.sleep_ramp_enabled && info.sleep_ramp_s < effective)
                {
                    effective -= info.sleep_ramp_s;
                }
                const unsigned sleep_in = SleepIn(effective, idle_timeout_s);
                sleep_deadline          = now + std::chrono::seconds(sleep_in);
                LOG_DEBUG("%s Dim complete, IDLE (sleep in %us, effective_sleep=%us)", log_prefix.c_str(), sleep_in,
                          effective);
            }
            next_dim_step = now + DIM_STEP_INTERVAL;
        }
        else if(power_state == IDLE)
        {
            // Settings can change the dim level during IDLE, after the ramp has ended, so the new
            // level is applied here in one jump.
            if(dim_enabled && brightness_percent != dim_brightness)
            {
                brightness_percent = dim_brightness;
                if(repaint_callback)
                {
                    repaint_callback();
                }
            }
            // A zero timeout means no sleep. It must be tested separately, because SleepIn turns
            // it into a deadline that has already passed.
            if(sleep_timeout_s != 0 && sleep_allowed && now >= sleep_deadline)
            {
                LOG_DEBUG("%s Entering sleep (SetRgbPowerMode 3)", log_prefix.c_str());
                power_state               = SLEEP;
                const uint8_t params[3]   = {0x01, 0x03, 0x00};
                uint8_t       answer[64];
                const int     result = Call(info.rgb_index, info.fn_power_mode, params, sizeof(params), answer,
                                            HIDPP20Policy::Reliable);
                if(result <= 0)
                {
                    LOG_DEBUG("%s SetRgbPowerMode(3) failed after retries (result=%d), reverting to IDLE",
                              log_prefix.c_str(), result);
                    // The deadline stays in the past, so the next pass in IDLE tries again unless
                    // activity or a settings change intervenes.
                    power_state = IDLE;
                }
            }
        }
    }

    if(info.has_power_functions)
    {
        const Clock::time_point now = Clock::Now();
        // The exchange stands first so the stale flag is cleared even when the period has also run
        // out; otherwise a second query would follow in the next pass.
        if(power_status_stale.exchange(false) || now - last_power_query >= POWER_QUERY_PERIOD)
        {
            last_power_query = now;
            QueryExternalPower();
        }
        if(now - last_settings_check >= SETTINGS_PERIOD)
        {
            last_settings_check = now;
            ApplyIdleSettings();
        }
    }

    int64_t due = retry_paint_deadline.load();
    // Zero means no retry is scheduled. The compare-and-exchange clears just the deadline that was
    // read, so one set by another thread in between survives and is judged in a later pass.
    if(due != 0 && HIDPP20Wire::DeadlineNs(Clock::Now()) >= due && retry_paint_deadline.compare_exchange_strong(due, 0))
    {
        retry_paint_count++;
        LOG_DEBUG("%s retry paint firing", log_prefix.c_str());
        if(repaint_callback)
        {
            repaint_callback();
        }
    }
}

// PowerManagerPass calls this with power_mutex held. Repeated idle reports do nothing once the
// state has left ACTIVE, so they cannot restart a ramp or push back the sleep deadline.
void LogitechHIDPP20Controller::onUserActivity(bool active)
{
    if(active)
    {
        if(power_state != ACTIVE)
        {
            LOG_DEBUG("%s onUserActivity: ACTIVE: waking", log_prefix.c_str());
            Wake();
        }
        return;
    }
    if(power_state != ACTIVE || (!dim_enabled && !sleep_allowed))
    {
        return;
    }
    LOG_DEBUG("%s onUserActivity: IDLE: starting dim", log_prefix.c_str());
    FlushInput();
    SetSWControl(3, 3);
    const Clock::time_point now = Clock::Now();
    if(dim_enabled)
    {
        dim_step      = 0;
        next_dim_step = now;
        power_state   = DIMMING;
        LOG_DEBUG("%s Dim ramp started (100%% -> %d%%)", log_prefix.c_str(), dim_brightness);
        return;
    }
    // Without a ramp, the sleep countdown begins now. The idle time has already gone by, so it is
    // subtracted: 300 and 60 leave 240 seconds.
    power_state             = IDLE;
    const unsigned sleep_in = SleepIn(sleep_timeout_s, idle_timeout_s);
    sleep_deadline          = now + std::chrono::seconds(sleep_in);
    LOG_DEBUG("%s Dim disabled, skipping to IDLE (sleep in %us)", log_prefix.c_str(), sleep_in);
}

void LogitechHIDPP20Controller::Wake()
{
    // Kept because power_state is overwritten below, and a wake from SLEEP needs the power mode
    // restored before software control is set.
    const int32_t previous = power_state;
    FlushInput();
    if(previous == SLEEP)
    {
        SetRGBPowerMode(1);
    }
    SetSWControl(3, 5);
    // Brightness and state are reset before the repaint, so the callback finds full brightness and
    // ACTIVE.
    brightness_percent  = 100;
    deep_sleep_reported = false;
    frameend_failures   = 0;
    power_state         = ACTIVE;
    LOG_DEBUG("%s Woke from state %d", log_prefix.c_str(), previous);
    repaint_requested = true;
    if(repaint_callback)
    {
        repaint_callback();
    }
}

// Returns the last known answer when the status request fails, so a lost reply does not switch the
// settings group.
bool LogitechHIDPP20Controller::QueryExternalPower()
{
    if(info.rgb_index == 0 || !info.has_power_functions)
    {
        return external_power;
    }
    // Zero means the index is not known yet. If the lookup finds nothing, power counts as external
    // and the lookup is repeated at the next query.
    if(battery_feature_index == 0)
    {
        // The lookup fills the feature cache, which the watcher reads.
        uint8_t index = 0;
        RebuildInfo([&] { index = GetFeatureIndex(0x1004, HIDPP20Policy::Probe); }, false);
        battery_feature_index = index;
        if(index == 0)
        {
            external_power = true;
            return true;
        }
    }
    uint8_t   answer[60] = {};
    const int result     = SendAcked(battery_feature_index, 0x10, nullptr, 0, answer, 16, HIDPP20Policy::Probe);
    if(result <= 0)
    {
        LOG_TRACE("%s QueryExternalPower: GetStatus failed (result=%d): using cached", log_prefix.c_str(), result);
        return external_power;
    }
    const uint8_t charge   = answer[2];
    const uint8_t external = answer[3];
    external_power         = charge != 0 || external != 0;
    // Both bytes are packed into one value just to log changes: charge 1 and external 0 give 256.
    const int16_t status   = static_cast<int16_t>((charge << 8) | external);
    if(status != last_power_status)
    {
        last_power_status = status;
        LOG_TRACE("%s QueryExternalPower: charge_status=%u external_power=%u -> %s", log_prefix.c_str(), charge,
                  external, external_power ? "external" : "battery");
    }
    return external_power;
}

void LogitechHIDPP20Controller::ApplyIdleSettings()
{
    HIDPP20IdleSettings s;
    {
        // The settings are copied under their own lock, which is released before call_mutex is
        // taken, so the two are not nested here.
        std::lock_guard<std::mutex> lock(IdleSettingsMutex());
        LoadIdleSettings(GetIdleSettings());
        s = GetIdleSettings();
    }
    // The claim reads and writes the timers on the adapter's thread under this lock.
    std::lock_guard<std::recursive_mutex> lock(call_mutex);
    const bool previous_dim   = dim_enabled;
    const bool previous_sleep = sleep_allowed;
    // Start from the firmware's timeouts on each run, so an override from an earlier run does not
    // linger once dimming is turned off or the settings disappear.
    idle_timeout_s            = fw_idle_timeout_s;
    sleep_timeout_s           = fw_sleep_timeout_s;
    if(s.present)
    {
        const HIDPP20IdleGroup& g = external_power ? s.plugged_in : s.on_battery;
        dim_enabled               = g.dim_when_idle;
        dim_brightness            = g.dim_when_idle ? g.dim_brightness : 50;
        sleep_allowed             = g.allow_sleep;
        if(g.dim_when_idle)
        {
            idle_timeout_s = static_cast<uint16_t>(g.idle_timeout_s);
        }
        sleep_timeout_s = g.allow_sleep ? static_cast<uint16_t>(g.sleep_timeout_s) : 0;
    }
    else
    {
        dim_enabled    = false;
        dim_brightness = 50;
        sleep_allowed  = true;
    }
    // This runs about twice a second, so the device is written to only when a timeout differs from
    // the last one sent.
    if(idle_timeout_s != device_idle_timeout_s || sleep_timeout_s != device_sleep_timeout_s)
    {
        WritePowerConfig(idle_timeout_s, sleep_timeout_s);
        device_idle_timeout_s  = idle_timeout_s;
        device_sleep_timeout_s = sleep_timeout_s;
    }
    if(dim_enabled == previous_dim && sleep_allowed == previous_sleep && dim_brightness == logged_dim_brightness
       && idle_timeout_s == logged_idle_timeout_s && sleep_timeout_s == logged_sleep_timeout_s
       && static_cast<int32_t>(external_power) == logged_external_power)
    {
        return;
    }
    logged_dim_brightness  = dim_brightness;
    logged_idle_timeout_s  = idle_timeout_s;
    logged_sleep_timeout_s = sleep_timeout_s;
    logged_external_power  = external_power ? 1 : 0;
    if(s.present)
    {
        LOG_DEBUG("%s Idle management: power=%s dim=%s(%d%%) idle=%us sleep=%s(%us)", log_prefix.c_str(),
                  external_power ? "external" : "battery", dim_enabled ? "on" : "off", dim_brightness,
                  idle_timeout_s, sleep_allowed ? "on" : "off", sleep_timeout_s);
    }
    else
    {
        LOG_DEBUG("%s Idle management: defaults (dim=off, firmware sleep=%us)", log_prefix.c_str(), sleep_timeout_s);
    }
}
