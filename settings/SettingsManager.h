#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

typedef void (*SettingsManagerCallback)(void* arg, unsigned int update_code);

enum SettingsManagerUpdateCode : unsigned int
{
    SETTINGS_UPDATE_CHANGED           = 0,
    SETTINGS_UPDATE_SCHEMA_REGISTERED = 1,
};

// Permission bits of the settings file: it holds lamp tokens and keys.
constexpr unsigned int SETTINGS_FILE_MODE = 0600;

// Sections that are never read from or written to a server.
extern const char* const LocalSettingsSections[3];

// The settings store reaches the network layer only through these hooks, which
// the resource manager installs; without them every section stays local.
struct SettingsRemoteHooks
{
    // True while this process is a privileged client of a local server that offers settings access.
    std::function<bool()>                               forward_to_server;
    // Asks the server for one section and waits for its compact JSON text.
    std::function<std::string(const std::string&)>      get_settings;
    // Send a JSON object of sections to merge into, or to replace on, the server.
    std::function<void(const std::string&)>             update_settings;
    std::function<void(const std::string&)>             set_settings;
};

class SettingsManagerInterface
{
public:
    virtual nlohmann::json GetSettings(std::string section)                                             = 0;
    virtual nlohmann::json GetSettingsSchema(std::string section)                                       = 0;
    virtual void           UpdateSettings(std::string section, nlohmann::json values, bool remote = false) = 0;
    virtual void           UpdateSettingsFromJsonString(const std::string& text, bool remote)           = 0;
    virtual void           SetSettings(std::string section, nlohmann::json values, bool remote = false) = 0;
    virtual void           SetSettingsFromJsonString(const std::string& text, bool remote)              = 0;
    virtual void           LoadSettings(const std::filesystem::path& path)                              = 0;
    virtual bool           SaveSettings()                                                               = 0;
    virtual ~SettingsManagerInterface()                                                                 = default;
};

class SettingsManager : public SettingsManagerInterface
{
public:
    SettingsManager();
    ~SettingsManager() override;

    nlohmann::json GetSettings(std::string section) override;
    nlohmann::json GetSettingsSchema(std::string section) override;
    void           UpdateSettings(std::string section, nlohmann::json values, bool remote = false) override;
    void           UpdateSettingsFromJsonString(const std::string& text, bool remote) override;
    void           SetSettings(std::string section, nlohmann::json values, bool remote = false) override;
    void           SetSettingsFromJsonString(const std::string& text, bool remote) override;
    void           LoadSettings(const std::filesystem::path& path) override;
    // False, with an Error in the log, when the file could not be replaced.
    bool           SaveSettings() override;

    void RegisterSettingsSchema(const std::string& section, const std::string& title, const nlohmann::json& properties,
                                int order, bool local_only, bool ignore_filter);
    void AddSettingsSchema(const std::string& section, const std::string& title, const nlohmann::json& properties);
    void AddUnfilteredSettingsSchema(const std::string& section, const std::string& title, const nlohmann::json& properties);
    void AddLocalSettingsSchema(const std::string& section, const std::string& title, const nlohmann::json& properties);
    void AddOrderedSettingsSchema(const std::string& section, const std::string& title, const nlohmann::json& properties,
                                  int order);

    void RegisterSettingsManagerCallback(SettingsManagerCallback callback, void* arg);
    void UnregisterSettingsManagerCallback(SettingsManagerCallback callback, void* arg);

    void SetRemoteHooks(SettingsRemoteHooks hooks);

private:
    nlohmann::json      FilterSettings(const std::string& section, const nlohmann::json& values);
    bool                PropertyAccepts(const std::string& key, const nlohmann::json& property, const nlohmann::json& value);
    bool                IsSchemaLocalOnly(const std::string& section);
    bool                IsLocalSection(const std::string& section);
    bool                CheckSchemaType(const nlohmann::json& value, const std::string& type);
    void                SignalSettingsManagerUpdate(unsigned int code);

    SettingsRemoteHooks Hooks();
    bool                ShouldForward(const SettingsRemoteHooks& hooks);
    bool                ForwardWrite(const SettingsRemoteHooks& hooks, const std::string& section,
                                     const nlohmann::json& values, bool replace);
    void                WriteSection(const std::string& section, const nlohmann::json& values, bool remote, bool replace);
    void                WriteFromJsonString(const std::string& text, bool remote, bool replace);
    void                SetUnreadable(const std::string& reason);
    void                MoveAsideBroken();

    nlohmann::json                        settings;
    nlohmann::json                        settings_schema;
    std::filesystem::path                 settings_file_path;
    // Set while the file at the path could not be read and is still there:
    // saving then would replace the user's file with what little we hold.
    bool                                  save_blocked = false;
    std::mutex                            settings_mutex;
    // Guards the schema, which network threads filter against while
    // components may still be registering theirs.
    std::mutex                            schema_mutex;

    std::vector<SettingsManagerCallback>  callback_functions;
    std::vector<void*>                    callback_args;
    std::mutex                            callback_mutex;

    SettingsRemoteHooks                   remote_hooks;
    std::mutex                            hooks_mutex;
};

void SettingsValueTypeWarning(const std::string& key, const char* expected);

template<typename T>
bool SettingsValueFits(const nlohmann::json& value)
{
    if constexpr(std::is_same_v<T, bool>)
    {
        return value.is_boolean();
    }
    else if constexpr(std::is_integral_v<T>)
    {
        if(value.is_number_unsigned())
        {
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        }
        if(!value.is_number_integer())
        {
            return false;
        }
        std::int64_t v = value.get<std::int64_t>();
        return v >= static_cast<std::int64_t>(std::numeric_limits<T>::min())
            && (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
    }
    else if constexpr(std::is_floating_point_v<T>)
    {
        return value.is_number();
    }
    else if constexpr(std::is_same_v<T, std::string>)
    {
        return value.is_string();
    }
    else
    {
        return true;
    }
}

// Reads one value of a settings section. The file is edited by hand, so a key
// that is absent, of the wrong JSON type or out of range for T gives fallback
// (the last two with a warning) instead of an exception.
template<typename T>
T SettingsValue(const nlohmann::json& section, const std::string& key, T fallback)
{
    if(!section.is_object())
    {
        return fallback;
    }
    auto it = section.find(key);
    if(it == section.end())
    {
        return fallback;
    }
    if(!SettingsValueFits<T>(*it))
    {
        SettingsValueTypeWarning(key, it->type_name());
        return fallback;
    }
    try
    {
        return it->template get<T>();
    }
    catch(const nlohmann::json::exception& e)
    {
        SettingsValueTypeWarning(key, it->type_name());
        return fallback;
    }
}
