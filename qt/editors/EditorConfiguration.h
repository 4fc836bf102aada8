#pragma once

#include <nlohmann/json.hpp>

// Merges one settings widget's report {key: value} into the pending
// configuration: a null value becomes an object, objects merge key by key.
void MergePendingConfiguration(nlohmann::json& pending, const nlohmann::json& value);
// Rewrites the controller configuration file when there is a profile manager.
void SaveControllerConfiguration();
