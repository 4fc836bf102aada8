#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "ResourceManager.h"
#include "TempConfigDir.h"

// A resource manager on a temporary directory whose settings file holds
// `settings`; it is what ResourceManager::Get() returns while it lives.
inline std::unique_ptr<ResourceManager> MakeTempResourceManager(const TempConfigDir& config, const nlohmann::json& settings)
{
    config.WriteFile(SETTINGS_FILE_NAME, settings.dump());
    ResourceManagerOptions options;
    options.configuration_directory = config.Path();
    options.loopback_listener_uid   = [](uint16_t) { return std::optional<uid_t>(); };
    return std::make_unique<ResourceManager>(std::move(options));
}
