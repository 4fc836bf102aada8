#include "i2c_driver_settings.h"
#include "DetectionManager.h"

#include "LogManager.h"
#include "SettingsManager.h"

#include <atomic>
#include <cmath>

using json = nlohmann::json;

namespace
{
constexpr const char* SECTION            = "Drivers";
constexpr const char* KEY_SHARED_ACCESS  = "shared_smbus_access";
constexpr const char* KEY_SLEEP_MODE     = "smbus_sleep_mode";
constexpr int         SLEEP_MODE_DEFAULT = 2;
constexpr int         SLEEP_MODE_MAX     = 2;

std::atomic<SettingsManagerInterface*> settings_manager{nullptr};

void WarnType(const char* key, const json& value)
{
    LOG_WARNING("[i2c-dev] Setting %s has type %s; using its default", key, value.type_name());
}

// Numbers out of 0..2 count as 2; fractions are cut first; booleans are 0 or 1.
int SleepMode(const json& value)
{
    if(value.is_boolean())
    {
        return value.get<bool>() ? 1 : 0;
    }
    if(!value.is_number())
    {
        WarnType(KEY_SLEEP_MODE, value);
        return SLEEP_MODE_DEFAULT;
    }
    double mode = std::trunc(value.get<double>());
    if(!(mode >= 0.0 && mode <= SLEEP_MODE_MAX))
    {
        return SLEEP_MODE_DEFAULT;
    }
    return static_cast<int>(mode);
}
}

I2cDriverSettings ParseI2cDriverSettings(const json& section)
{
    I2cDriverSettings settings;
    if(!section.is_object())
    {
        return settings;
    }
    auto shared = section.find(KEY_SHARED_ACCESS);
    if(shared != section.end())
    {
        if(shared->is_boolean())
        {
            settings.shared_smbus_access = shared->get<bool>();
        }
        else
        {
            WarnType(KEY_SHARED_ACCESS, *shared);
        }
    }
    auto mode = section.find(KEY_SLEEP_MODE);
    if(mode != section.end())
    {
        settings.smbus_sleep_mode = SleepMode(*mode);
    }
    return settings;
}

void SetI2cDriverSettingsManager(SettingsManagerInterface* manager)
{
    settings_manager = manager;
}

I2cDriverSettings ReadI2cDriverSettings()
{
    SettingsManagerInterface* manager = settings_manager;
    if(manager == nullptr)
    {
        manager = DetectionManager::Get()->GetSettingsManager();
    }
    return manager == nullptr ? I2cDriverSettings{} : ParseI2cDriverSettings(manager->GetSettings(SECTION));
}

void RegisterDriversSettingsSchema(SettingsManager& manager)
{
    json properties = {
        {KEY_SLEEP_MODE,
         {{"title", "SMBus Sleep Mode (restart required)"},
          {"type", "integer"},
          {"enum", {0, 1, 2}},
          {"enumNames", {"Always Busy", "Short Busy", "Always Sleep"}},
          {"default", SLEEP_MODE_DEFAULT}}},
        {KEY_SHARED_ACCESS,
         {{"title", "Shared SMBus Access (restart required)"}, {"type", "bool"}, {"default", true}}},
    };
    manager.AddSettingsSchema(SECTION, SECTION, properties);
}
