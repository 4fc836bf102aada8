#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RGBControllerTypes.h"

class RGBController;
class SettingsManager;

typedef void (*ProfileManagerCallback)(void* arg, unsigned int update_code);

enum ProfileManagerUpdateCode : unsigned int
{
    PROFILEMANAGER_UPDATE_PROFILE_LIST   = 0,
    PROFILEMANAGER_UPDATE_ACTIVE_PROFILE = 1,
    PROFILEMANAGER_UPDATE_REMOTE_LOADING = 2,
};

// The profile store reaches the resource manager, the network client and
// server and the plug-in manager only through these hooks, which the
// resource manager installs. A hook left empty counts as "not there": no
// devices, no forwarding, no server, no plug-in manager.
struct ProfileClientHooks
{
    // The local client's server offers its profile store (server flag 0x4).
    std::function<bool()>                                   server_supports_profiles;
    std::function<void()>                                   request_profile_list;
    // Waits for the server's answer; empty when none came.
    std::function<std::string()>                            request_active_profile;
    std::function<void(const std::string&)>                 request_delete_profile;
    std::function<void()>                                   request_clear_profile;
    // Waits for the profile's compact JSON text; empty when none came.
    std::function<std::string(const std::string&)>          request_download_profile;
    std::function<void(const std::string&)>                 request_load_profile;
    std::function<void(const std::string&)>                 request_upload_profile;
};

struct ProfileServerHooks
{
    // The resource manager has a network server.
    std::function<bool()>                                   available;
    std::function<void(unsigned int)>                       profile_manager_updated;
    std::function<void(const std::string&)>                 send_active_profile_changed;
    std::function<void(const std::string&)>                 send_profile_loaded;
    // Tells profile-aware clients a load is coming and waits (bounded) for them.
    std::function<void()>                                   profile_sync;
};

struct ProfilePluginHooks
{
    // A plug-in manager exists.
    std::function<bool()>                                   available;
    std::function<void()>                                   on_profile_about_to_load;
    std::function<void(const nlohmann::json&)>              load_profile_data;
    std::function<nlohmann::json(const std::vector<std::string>&)> get_profile_data;
    std::function<nlohmann::json()>                         get_all_profile_data;
    std::function<std::size_t()>                            get_plugin_count;
    std::function<std::string(std::size_t)>                 get_plugin_name;
};

struct ProfileManagerHooks
{
    // A copy of the merged device list (hardware, plug-in and server devices).
    std::function<std::vector<RGBController*>()>            get_controllers;
    // Keeps every device of the lists copied while the hold lives; empty: none kept.
    std::function<std::shared_ptr<void>()>                  hold_controllers;
    // This process is a privileged client of a local server.
    std::function<bool()>                                   is_local_client;
    ProfileClientHooks                                      client;
    ProfileServerHooks                                      server;
    ProfilePluginHooks                                      plugins;
};

// Declaration order is the slot order.
class ProfileManagerInterface
{
public:
    virtual void                        ClearActiveProfile()                                        = 0;
    virtual void                        DeleteProfile(std::string profile_name)                     = 0;
    virtual std::string                 GetActiveProfile()                                          = 0;
    virtual std::vector<RGBController*> ControllersFromJson(nlohmann::json profile_json)            = 0;
    virtual std::vector<RGBController*> LoadProfileControllers(std::string profile_name)            = 0;
    virtual std::vector<RGBController*> LoadConfigurationControllers()                              = 0;
    virtual std::vector<std::string>    GetProfileList()                                            = 0;
    virtual unsigned char*              GetProfileListDescription()                                 = 0;
    virtual bool                        ApplySavedController(const std::vector<RGBController*>& saved_controllers,
                                                             RGBController* controller, bool load_configuration,
                                                             bool load_state)                       = 0;
    virtual bool                        ApplyActiveProfileToController(RGBController* controller)   = 0;
    virtual bool                        ApplyConfigurationToController(RGBController* controller)   = 0;
    virtual bool                        LoadProfile(std::string profile_name)                       = 0;
    virtual nlohmann::json              ReadProfileJson(std::string profile_name)                   = 0;
    virtual bool                        SaveProfile(std::string profile_name)                       = 0;
    virtual bool                        WriteProfileJson(nlohmann::json profile_json)               = 0;
    virtual bool                        SaveConfiguration()                                         = 0;
    virtual void                        SetConfigurationDirectory(const std::filesystem::path& directory) = 0;
    virtual void                        SetProfileListFromDescription(uint32_t data_size, const unsigned char* data) = 0;
    virtual void                        UpdateProfileList()                                         = 0;
    virtual ~ProfileManagerInterface()                                                              = default;
};

// Names that may become a file name: not empty, no path separator, no "..",
// no control character (0x00-0x1F, 0x7F).
bool IsValidProfileName(const std::string& name);

// The packed profile list (network packets 150 and 160): u32 total size, u16
// count, then per name u16 (length + 1), the bytes and a NUL; little endian.
std::vector<unsigned char> PackProfileList(const std::vector<std::string>& names);
// Reads no byte past `size`; stops at the first entry that would cross it
// (then `complete` is false) and returns the names read before it.
std::vector<std::string>   UnpackProfileList(const unsigned char* data, uint32_t size, bool* complete = nullptr);

using OwnedControllers  = std::vector<std::unique_ptr<RGBController>>;
using SharedControllers = std::vector<std::shared_ptr<RGBController>>;

class ProfileManager : public ProfileManagerInterface
{
public:
    static constexpr int         PROFILE_VERSION          = 6;
    static constexpr const char* CONFIGURATION_FILE       = "Configuration.json";
    static constexpr const char* CONFIGURATION_NAME       = "Controller Configuration";
    static constexpr const char* SETTINGS_SECTION         = "ProfileManager";
    // Legacy files are a few kilobytes; anything this large is not one.
    static constexpr std::uintmax_t LEGACY_FILE_MAX_BYTES = 64u * 1024u * 1024u;

    // Registers the "ProfileManager" settings section through `settings`
    // when one is given.
    explicit ProfileManager(const std::filesystem::path& config_dir, SettingsManager* settings = nullptr);
    ~ProfileManager() override;

    ProfileManager(const ProfileManager&)            = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // Slots
    void                        ClearActiveProfile() override;
    void                        DeleteProfile(std::string profile_name) override;
    std::string                 GetActiveProfile() override;
    std::vector<RGBController*> ControllersFromJson(nlohmann::json profile_json) override;
    std::vector<RGBController*> LoadProfileControllers(std::string profile_name) override;
    std::vector<RGBController*> LoadConfigurationControllers() override;
    std::vector<std::string>    GetProfileList() override;
    // Allocated with new[]; the caller frees it with delete[].
    unsigned char*              GetProfileListDescription() override;
    bool                        ApplySavedController(const std::vector<RGBController*>& saved_controllers, RGBController* controller,
                                                     bool load_configuration, bool load_state) override;
    bool                        ApplyActiveProfileToController(RGBController* controller) override;
    bool                        ApplyConfigurationToController(RGBController* controller) override;
    bool                        LoadProfile(std::string profile_name) override;
    nlohmann::json              ReadProfileJson(std::string profile_name) override;
    // False when the name is refused or the file could not be written.
    bool                        SaveProfile(std::string profile_name) override;
    bool                        WriteProfileJson(nlohmann::json profile_json) override;
    bool                        SaveConfiguration() override;
    // The same; `devices_read` runs once the live devices have been read,
    // before the file is written (never when no device is read).
    bool                        SaveConfiguration(const std::function<void()>& devices_read);
    void                        SetConfigurationDirectory(const std::filesystem::path& directory) override;
    void                        SetProfileListFromDescription(uint32_t data_size, const unsigned char* data) override;
    void                        UpdateProfileList() override;

    // Callbacks
    void RegisterProfileManagerCallback(ProfileManagerCallback callback, void* arg);
    void UnregisterProfileManagerCallback(ProfileManagerCallback callback, void* arg);
    void SignalProfileManagerUpdate(unsigned int update_code);
    void SetActiveProfile(std::string profile_name);

    // Files
    nlohmann::json ReadJsonFile(const std::filesystem::path& path);
    bool           SaveProfileFromControllers(std::string profile_name, std::vector<RGBController*> controllers,
                                              rgb_color base_color, bool store_base_color,
                                              std::vector<std::string> plugin_names);
    bool           LoadProfileLocal(std::string profile_name, bool load_configuration, bool load_state);

    // Legacy profiles
    void                        MigrateLegacyProfiles();
    std::vector<RGBController*> ReadLegacyProfile(std::string profile_name, bool sizes_file);
    void                        RenameLegacyFile(std::string profile_name, bool sizes_file);

    // Automatic profiles
    bool LoadAutoProfile(const std::string& setting_key);
    bool LoadOpenProfile();
    bool LoadExitProfile();
    bool LoadSuspendProfile();
    bool LoadResumeProfile();
    bool LoadServiceStartupProfile();
    bool LoadServiceShutdownProfile();

    // Plug-in data
    bool SetPluginProfileData(std::string profile_name, std::string plugin_name, nlohmann::json data);
    void DistributePluginData(std::string profile_text);
    void OnRemoteProfileLoading();
    void ReadActiveProfilePluginData();

    void SetHooks(ProfileManagerHooks new_hooks);

    std::filesystem::path GetConfigurationDirectory();
    std::filesystem::path GetProfilesDirectory();

private:
    using PlaceholderList = SharedControllers;

    ProfileManagerHooks         Hooks();
    bool                        Forwarding(const ProfileManagerHooks& hooks);
    // The hold keeps the devices alive for as long as the caller keeps it.
    std::vector<RGBController*> LiveControllers(const ProfileManagerHooks& hooks, std::shared_ptr<void>& hold);
    bool                        PluginsAvailable(const ProfileManagerHooks& hooks);
    bool                        ServerAvailable(const ProfileManagerHooks& hooks);
    bool                        AcceptName(const std::string& name, const char* operation);

    std::filesystem::path       ProfilePath(const std::string& profile_name);
    nlohmann::json              ReadJson(const std::filesystem::path& path, bool& parse_failed);
    bool                        TargetFreeFor(const std::filesystem::path& path, const std::string& profile_name);
    OwnedControllers            ReadConfigurationFile();
    void                        ReloadConfigurationControllers();
    bool                        StoreProfile(const ProfileManagerHooks& hooks, const nlohmann::json& profile);
    void                        AddPluginData(const ProfileManagerHooks& hooks, const nlohmann::json& existing,
                                              nlohmann::json& profile);
    void                        RegisterSettingsSection();

    // Applying saved state
    void                        ApplyBaseColor(RGBController* controller, rgb_color color);
    void                        ApplyConfiguration(RGBController* saved, RGBController* controller);
    void                        ApplyState(RGBController* saved, RGBController* controller);

    // Legacy profiles
    std::optional<std::vector<unsigned char>> ReadLegacyBytes(const std::filesystem::path& path);
    void                        MigrateSizesFile();

    // Profile state: everything below up to the callbacks is guarded by state_mutex.
    std::mutex                  state_mutex;
    std::vector<std::string>    profile_list;
    std::string                 active_profile;
    std::filesystem::path       configuration_directory;
    std::filesystem::path       profiles_directory;
    bool                        base_color_present = false;
    rgb_color                   base_color         = 0;
    PlaceholderList             profile_controllers;
    PlaceholderList             configuration_controllers;

    // Held while "Configuration.json" is written.
    std::mutex                  configuration_mutex;

    std::vector<ProfileManagerCallback> callback_functions;
    std::vector<void*>          callback_args;
    std::mutex                  callback_mutex;

    SettingsManager*            settings_manager = nullptr;
    ProfileManagerHooks         hooks;
    std::mutex                  hooks_mutex;
};
