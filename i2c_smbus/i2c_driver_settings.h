#pragma once

#include <nlohmann/json_fwd.hpp>

class SettingsManager;
class SettingsManagerInterface;

// The "Drivers" section: how the chipset SMBus back end shares its buses.
struct I2cDriverSettings
{
    // Hold the cross-process SMBus lock around every transfer.
    bool shared_smbus_access = true;
    // 0 always busy, 1 short busy, 2 always sleep. The Linux kernel drivers
    // choose how they wait, so the i2c-dev back end has no use for it.
    int  smbus_sleep_mode    = 2;
};

// Defaults for a section that is not an object or lacks a key; a value of the
// wrong type is logged and replaced by its default.
I2cDriverSettings ParseI2cDriverSettings(const nlohmann::json& section);

// The settings store the bus detector reads from; without one the defaults hold.
void              SetI2cDriverSettingsManager(SettingsManagerInterface* manager);
I2cDriverSettings ReadI2cDriverSettings();

// The schema of "Drivers", for the settings pages.
void RegisterDriversSettingsSchema(SettingsManager& manager);
