/*
 * Remembers the configuration directory and does no profile work: the list update and the
 * migration return at once, and the load and apply calls return false, which tells callers that no
 * profile was loaded or applied.
 */
#include "ProfileManager.h"

// Stand-in bodies: there are no profiles yet.
ProfileManager::ProfileManager(const std::filesystem::path& directory) : configuration_directory(directory) {}

ProfileManager::~ProfileManager() = default;

void ProfileManager::SetConfigurationDirectory(const std::filesystem::path& directory)
{
    configuration_directory = directory;
}

void ProfileManager::UpdateProfileList() {}

void ProfileManager::MigrateLegacyProfiles() {}

bool ProfileManager::LoadServiceStartupProfile()
{
    return false;
}

bool ProfileManager::LoadServiceShutdownProfile()
{
    return false;
}

bool ProfileManager::ApplyConfigurationToController(RGBController*)
{
    return false;
}

bool ProfileManager::ApplyActiveProfileToController(RGBController*)
{
    return false;
}
