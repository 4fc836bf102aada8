#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProfileManager.h"

// Helpers shared by the profile manager's source files.
namespace ProfileManagerDetail
{
constexpr const char* PM_COMPONENT = "ProfileManager";

// Null, or an object or array without members.
bool                     IsEmptyJson(const nlohmann::json& value);
// The profile's "base_color" when it is a number that fits 32 bits unsigned.
std::optional<rgb_color> BaseColorOf(const nlohmann::json& profile);
std::string              PathText(const std::filesystem::path& path);
// One level of a directory; failures to open or advance the walk are logged.
std::vector<std::filesystem::path> DirectoryEntries(const std::filesystem::path& dir);
// Renames source to source + ".bak" (target), replacing an older backup.
std::error_code          MoveToBackup(const std::filesystem::path& source, std::filesystem::path& target);
// Hands the devices to a caller that owns them from now on.
std::vector<RGBController*> Release(OwnedControllers owned);
SharedControllers           Shared(OwnedControllers owned);
std::vector<RGBController*> RawList(const SharedControllers& list);
// New placeholder devices for the elements of "controllers"; malformed ones are skipped.
OwnedControllers         DevicesFromJson(const nlohmann::json& profile);
}
