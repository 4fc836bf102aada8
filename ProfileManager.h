#pragma once

#include <filesystem>

class RGBController;

// Stand-in for the profile store: only the operations the resource manager
// and the detection manager call, with trivial bodies. The profiles work
// replaces this file with the real manager.
class ProfileManager
{
public:
    explicit ProfileManager(const std::filesystem::path& configuration_directory);
    virtual ~ProfileManager();

    virtual void SetConfigurationDirectory(const std::filesystem::path& directory);
    virtual void UpdateProfileList();
    virtual void MigrateLegacyProfiles();
    // True when a profile was loaded.
    virtual bool LoadServiceStartupProfile();
    virtual bool LoadServiceShutdownProfile();
    virtual bool ApplyConfigurationToController(RGBController* controller);
    virtual bool ApplyActiveProfileToController(RGBController* controller);

private:
    std::filesystem::path configuration_directory;
};
