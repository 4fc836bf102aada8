/*
 * Loads the idle and sleep settings, forces them into ranges the device can take, and sends the
 * two timers to the device. LoadIdleSettings fills a record by way of GroupAt and ReadIdleGroup,
 * and skips the work if the process-wide record from GetIdleSettings already reflects the same
 * section. That record and its cache are shared, but nothing here locks IdleSettingsMutex, so
 * callers must do so around their use.
 */
#include "LogitechHIDPP20Controller.h"

#include "DetectionManager.h"
#include "LogManager.h"
#include "SettingsManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace
{
const char* IDLE_SECTION = "LogitechHIDPP20IdleSettings";

constexpr int MIN_IDLE_TIMEOUT_S  = 15;
constexpr int MIN_SLEEP_TIMEOUT_S = 45;
// Sleep follows idle by at least this much, so the dim ramp can finish first.
constexpr int SLEEP_AFTER_IDLE_S  = 30;

struct LoadedSection
{
    bool           valid = false;
    nlohmann::json section;
};

// The section last read; an unchanged section is not read again, so a key of
// the wrong type is reported once rather than on every load.
LoadedSection& LastLoaded()
{
    static LoadedSection loaded;
    return loaded;
}

// A missing key gives a default group as constructed. A value of the wrong type is reported, then
// still passed on, and ReadIdleGroup answers it with defaults held to the limits.
HIDPP20IdleGroup GroupAt(const nlohmann::json& section, const char* key)
{
    auto it = section.find(key);
    if(it == section.end())
    {
        return HIDPP20IdleGroup();
    }
    if(!it->is_object())
    {
        SettingsValueTypeWarning(key, it->type_name());
    }
    return LogitechHIDPP20Controller::ReadIdleGroup(*it);
}
}

std::mutex& LogitechHIDPP20Controller::IdleSettingsMutex()
{
    static std::mutex mtx;
    return mtx;
}

HIDPP20IdleSettings& LogitechHIDPP20Controller::GetIdleSettings()
{
    static HIDPP20IdleSettings settings;
    return settings;
}

HIDPP20IdleGroup LogitechHIDPP20Controller::ReadIdleGroup(const nlohmann::json& value)
{
    HIDPP20IdleGroup g;
    if(value.is_object())
    {
        g.dim_when_idle   = SettingsValue<bool>(value, "dim_when_idle", g.dim_when_idle);
        g.dim_brightness  = SettingsValue<int>(value, "dim_brightness", g.dim_brightness);
        g.idle_timeout_s  = SettingsValue<int>(value, "idle_timeout_s", g.idle_timeout_s);
        g.allow_sleep     = SettingsValue<bool>(value, "allow_sleep", g.allow_sleep);
        g.sleep_timeout_s = SettingsValue<int>(value, "sleep_timeout_s", g.sleep_timeout_s);
    }
    g.dim_brightness  = std::clamp(g.dim_brightness, 0, 100);
    g.idle_timeout_s  = std::max(g.idle_timeout_s, MIN_IDLE_TIMEOUT_S);
    g.sleep_timeout_s = std::max(g.sleep_timeout_s, MIN_SLEEP_TIMEOUT_S);
    // Both timers go to the device as 16-bit seconds.
    g.idle_timeout_s  = std::min(g.idle_timeout_s, 0xFFFF - SLEEP_AFTER_IDLE_S);
    // Idle was capped first, at 65535 - 30 = 65505, so adding 30 cannot exceed 16 bits. With idle
    // 60 and sleep 45, sleep is raised to 90.
    g.sleep_timeout_s = std::min(std::max(g.sleep_timeout_s, g.idle_timeout_s + SLEEP_AFTER_IDLE_S), 0xFFFF);
    return g;
}

void LogitechHIDPP20Controller::LoadIdleSettings(HIDPP20IdleSettings& record)
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    nlohmann::json            section  = settings ? settings->GetSettings(IDLE_SECTION) : nlohmann::json();
    // Only the process record shares the cache; a caller's own record does not touch it.
    const bool     shared = &record == &GetIdleSettings();
    LoadedSection& last   = LastLoaded();
    if(shared && last.valid && last.section == section)
    {
        return;
    }
    // Starting from a new record makes a setting that was removed from the section fall back to
    // its default instead of keeping its old value.
    HIDPP20IdleSettings fresh;
    // An empty object leaves `present` false, just like a section that does not exist.
    if(section.is_object() && !section.empty())
    {
        fresh.present            = true;
        fresh.force_host_mode    = SettingsValue<bool>(section, "force_host_mode", false);
        fresh.show_unmapped_leds = SettingsValue<bool>(section, "show_unmapped_leds", false);
        fresh.on_battery         = GroupAt(section, "on_battery");
        fresh.plugged_in         = GroupAt(section, "plugged_in");
    }
    else if(!section.is_null() && !section.is_object())
    {
        SettingsValueTypeWarning(IDLE_SECTION, section.type_name());
    }
    record = fresh;
    if(shared)
    {
        last.valid   = true;
        last.section = std::move(section);
    }
}

void LogitechHIDPP20Controller::WritePowerConfig(uint16_t idle_s, uint16_t sleep_s)
{
    // Without power functions the stored function id is only a filler, so nothing may be sent.
    const PowerFeature pf = ReadPowerFeature();
    if(pf.rgb_index == 0 || !pf.has_power_functions)
    {
        return;
    }
    // Timers go high byte first: an idle time of 300 s is 0x012C, sent as 0x01 0x2C. Bytes not
    // listed are zero.
    uint8_t params[16] = {0x01,
                          0x00,
                          0x00,
                          static_cast<uint8_t>(idle_s >> 8),
                          static_cast<uint8_t>(idle_s & 0xFF),
                          static_cast<uint8_t>(sleep_s >> 8),
                          static_cast<uint8_t>(sleep_s & 0xFF)};
    uint8_t answer[64];
    Call(pf.rgb_index, pf.fn_power_config, params, sizeof(params), answer, HIDPP20Policy::Reliable);
    LOG_DEBUG("%s WritePowerConfig: idle=%us sleep=%us", log_prefix.c_str(), idle_s, sleep_s);
}
