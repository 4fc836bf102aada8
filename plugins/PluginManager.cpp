#include "PluginManager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <unistd.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QPluginLoader>

#include "LogManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "RGBController_Virtual.h"
#include "SettingsManager.h"
#include "platform/CodeFileCheck.h"
#include "platform/ConfigDirectory.h"

namespace fs = std::filesystem;
using json   = nlohmann::json;

namespace
{
constexpr const char* PLUGIN_TAG          = "PluginManager";
constexpr const char* SETTINGS_SECTION    = "Plugins";
constexpr const char* INCOMPATIBLE_NAME   = "Incompatible Plugin";
constexpr const char* INCOMPATIBLE_TEXT   = "This plugin is not compatible with this version of Lumivex.";
constexpr const char* DUPLICATE_TEXT      = "This plugin has a duplicate ID as an already loaded plugin and cannot be loaded.";
// Files of one scan; a tree larger than this is not walked further.
constexpr std::size_t MAX_SCANNED_FILES   = 4096;

#define PLUGIN_LOG(level, fmt, ...) LogManager::Get()->Append(__FILE__, __LINE__, level, fmt, PLUGIN_TAG, ##__VA_ARGS__)

SettingsManager* Settings()
{
    return ResourceManager::Get()->GetSettingsManager();
}

void StoreSettings(const json& section)
{
    Settings()->SetSettings(SETTINGS_SECTION, section, false);
    Settings()->SaveSettings();
}

bool SamePath(const fs::path& a, const fs::path& b)
{
    return a.lexically_normal() == b.lexically_normal();
}

// The element of "plugins" that names this plug-in.
json* FindRecord(json& section, const std::string& name, const std::string& description)
{
    if(!section.is_object() || !section.contains("plugins") || !section["plugins"].is_array())
    {
        return nullptr;
    }
    for(json& element : section["plugins"])
    {
        if(element.is_object() && element.contains("name") && element.contains("description")
           && element["name"] == name && element["description"] == description)
        {
            return &element;
        }
    }
    return nullptr;
}

std::string MetaText(const QJsonObject& meta, const char* key, const std::string& fallback = "")
{
    QJsonValue value = meta.value(QLatin1String(key));
    return value.isString() ? value.toString().toStdString() : fallback;
}

// True when the library asked for is one this system loads.
bool NativeLibrary(const fs::path& path)
{
    return path.extension() == ".so";
}

// The managers whose plug-in calls this thread is inside, innermost last.
thread_local std::vector<const PluginManager*> calls_held;
}

class PluginManager::CallGuard
{
public:
    explicit CallGuard(PluginManager& manager) : manager(manager)
    {
        // A shared lock taken twice by one thread is undefined, and waits
        // behind a waiting unload on some systems.
        if(!manager.HoldsCalls())
        {
            lock = std::shared_lock<std::shared_mutex>(manager.call_mutex);
        }
        calls_held.push_back(&manager);
    }
    ~CallGuard()
    {
        calls_held.pop_back();
        if(lock.owns_lock())
        {
            lock.unlock();
            manager.RunDeferredUnloads();
        }
    }
    CallGuard(const CallGuard&)            = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    PluginManager&                      manager;
    std::shared_lock<std::shared_mutex> lock;
};

bool PluginManager::HoldsCalls() const
{
    return std::find(calls_held.begin(), calls_held.end(), this) != calls_held.end();
}

void PluginManager::RunDeferredUnloads()
{
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(entries_mutex);
        if(deferred_unloads.empty() || deferring_thread != std::this_thread::get_id())
        {
            return;
        }
        paths.swap(deferred_unloads);
    }
    for(const std::string& path : paths)
    {
        UnloadPlugin(FindEntry(path));
    }
}

PluginManager::PluginManager() : stat_function(SystemStat())
{
    link->manager = this;
    std::error_code ec;
    fs::create_directories(UserPluginDirectory(), ec);
    if(ec)
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Cannot create plugin directory %s: %s", UserPluginDirectory().string().c_str(),
                   ec.message().c_str());
    }

    SetRelays(true);
}

void PluginManager::SetRelays(bool on)
{
    ResourceManager* resources = ResourceManager::Get();
    ProfileManager*  profiles  = resources->GetProfileManager();
    SettingsManager* settings  = resources->GetSettingsManager();
    if(profiles != nullptr)
    {
        on ? profiles->RegisterProfileManagerCallback(OnProfileManagerUpdate, this)
           : profiles->UnregisterProfileManagerCallback(OnProfileManagerUpdate, this);
    }
    on ? resources->RegisterResourceManagerCallback(OnResourceManagerUpdate, this)
       : resources->UnregisterResourceManagerCallback(OnResourceManagerUpdate, this);
    if(settings != nullptr)
    {
        on ? settings->RegisterSettingsManagerCallback(OnSettingsManagerUpdate, this)
           : settings->UnregisterSettingsManagerCallback(OnSettingsManagerUpdate, this);
    }
}

PluginManager::~PluginManager()
{
    // First no other thread finds the manager, and the calls that found it
    // through the link are over; only then does anything go.
    ResourceManager* resources = ResourceManager::Get();
    if(resources->GetPluginManager() == this)
    {
        resources->SetPluginManager(nullptr);
    }
    {
        std::unique_lock<std::shared_mutex> closing(link->mutex);
        link->manager = nullptr;
    }
    SetRelays(false);
    UnloadPlugins();

    std::vector<PluginEntry> gone;
    {
        std::lock_guard<std::mutex> lock(entries_mutex);
        gone.swap(entries);
    }
    for(PluginEntry& entry : gone)
    {
        delete entry.api;
        delete entry.loader;
    }
    for(LumivexPluginAPI* api : retired_apis)
    {
        delete api;
    }
}

fs::path PluginManager::UserPluginDirectory()
{
    return ResourceManager::Get()->GetConfigurationDirectory() / plugins_directory;
}

fs::path PluginManager::SystemPluginDirectory()
{
    fs::path beside = ConfigDirectory::CurrentEnvironment().executable_directory;
    return beside.empty() ? fs::path() : beside / plugins_directory;
}

void PluginManager::SetStatFunction(PluginStatFunction function)
{
    stat_function = std::move(function);
}

void PluginManager::SetAccountDatabase(const AccountDatabase& database)
{
    accounts = &database;
}

void PluginManager::SetAddPluginCallback(AddPluginCallback callback, void* arg)
{
    add_plugin_callback     = callback;
    add_plugin_callback_arg = arg;
}

void PluginManager::SetRemovePluginCallback(RemovePluginCallback callback, void* arg)
{
    remove_plugin_callback     = callback;
    remove_plugin_callback_arg = arg;
}

std::vector<PluginEntry> PluginManager::GetPluginEntries()
{
    std::lock_guard<std::mutex> lock(entries_mutex);
    return entries;
}

/*---------------------------------------------------------*\
| Scanning and adding                                       |
\*---------------------------------------------------------*/
void PluginManager::ScanAndLoadPlugins()
{
    ScanPluginDirectory(UserPluginDirectory(), false);
    fs::path system = SystemPluginDirectory();
    if(!system.empty())
    {
        ScanPluginDirectory(system, true);
    }
}

void PluginManager::ScanPluginDirectory(const fs::path& directory, bool is_system)
{
    PLUGIN_LOG(LL_TRACE, is_system ? "[%s] Scanning system plugin directory: %s" : "[%s] Scanning user plugin directory: %s",
               directory.string().c_str());

    std::error_code ec;
    if(!fs::is_directory(directory, ec))
    {
        return;
    }
    // Sorted, so that the first of two files with one id is always the same.
    std::vector<fs::path> found;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec);
    for(; !ec && it != fs::recursive_directory_iterator() && found.size() < MAX_SCANNED_FILES; it.increment(ec))
    {
        std::error_code type_ec;
        if(it->is_directory(type_ec))
        {
            continue;
        }
        fs::path ext = it->path().extension();
        if(ext == ".dll" || ext == ".so" || ext == ".dylib")
        {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    for(const fs::path& file : found)
    {
        PLUGIN_LOG(LL_TRACE, "[%s] Found plugin file %s", file.filename().string().c_str());
        AddPlugin(file, is_system);
    }
}

// Deletes the file when "plugins_remove" lists it; true when it must not be added.
bool PluginManager::RemovePending(const std::string& path)
{
    json section = Settings()->GetSettings(SETTINGS_SECTION);
    if(!section.is_object() || !section.contains("plugins_remove") || !section["plugins_remove"].is_array())
    {
        return false;
    }
    json& pending = section["plugins_remove"];
    bool  keep_out = false;
    for(std::size_t i = 0; i < pending.size();)
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Checking remove %d, %s", static_cast<int>(i), pending[i].dump().c_str());
        if(pending[i] != json(path))
        {
            i++;
            continue;
        }
        std::error_code ec;
        fs::remove(path, ec);
        if(ec)
        {
            // Kept for the next start, and not loaded meanwhile: the user removed it.
            PLUGIN_LOG(LL_WARNING, "[%s] Plugin file %s cannot be deleted: %s", path.c_str(), ec.message().c_str());
            keep_out = true;
            i++;
            continue;
        }
        pending.erase(i);
        StoreSettings(section);
    }
    return keep_out;
}

std::string PluginManager::UnsafeReason(const fs::path& path, bool is_system, fs::path& resolved)
{
    fs::path root = is_system ? SystemPluginDirectory() : UserPluginDirectory();
    return UnsafeCodeFileReason(path, root, "the plugin directory", stat_function, resolved, *accounts);
}

void PluginManager::AddPlugin(const fs::path& path, bool is_system)
{
    const std::string path_text = path.string();
    if(RemovePending(path_text))
    {
        return;
    }
    if(FindEntry(path) != nullptr)
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin file %s already in list, skipping.", path_text.c_str());
        return;
    }

    PluginEntry entry;
    entry.info.Name        = INCOMPATIBLE_NAME;
    entry.info.Description = INCOMPATIBLE_TEXT;
    entry.path             = path_text;
    entry.is_system        = is_system;

    std::error_code ec;
    if(!fs::exists(fs::symlink_status(path, ec)))
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s does not have a MetaData field, skipping.", path_text.c_str());
        return;
    }

    // Nothing reads a file of the wrong kind or one that others can change.
    std::string refusal;
    fs::path    checked;
    if(!NativeLibrary(path))
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s cannot be loaded: %s", path_text.c_str(),
                   "only .so libraries load on this system");
        refusal = "only .so libraries load on this system";
    }
    else
    {
        refusal = UnsafeReason(path, is_system, checked);
        if(!refusal.empty())
        {
            PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s is not loaded: %s", path_text.c_str(), refusal.c_str());
            entry.info.Description = "This plugin is not loaded: " + refusal + ".";
        }
    }
    if(!refusal.empty())
    {
        entry.api = new LumivexPluginAPI();
        std::lock_guard<std::mutex> lock(entries_mutex);
        entries.push_back(std::move(entry));
        return;
    }

    // The loader gets the resolved file that was checked: no link is followed again.
    QPluginLoader* loader = new QPluginLoader(QString::fromStdString(checked.string()));
    QJsonObject    all    = loader->metaData();
    if(!all.contains(QLatin1String("MetaData")) || !all.value(QLatin1String("MetaData")).isObject())
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s does not have a MetaData field, skipping.", path_text.c_str());
        delete loader;
        return;
    }
    QJsonObject meta = all.value(QLatin1String("MetaData")).toObject();
    if(!meta.contains(QLatin1String("LumivexPluginAPIVersion")))
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s does not have an LumivexPluginAPIVersion field, skipping.", path_text.c_str());
        delete loader;
        return;
    }
    if(!meta.contains(QLatin1String("Id")))
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s does not have an Id field, skipping.", path_text.c_str());
        delete loader;
        return;
    }

    entry.info.Name    = MetaText(meta, "Name", INCOMPATIBLE_NAME);
    entry.info.Version = MetaText(meta, "VersionStr");
    entry.info.Commit  = MetaText(meta, "Commit");
    entry.info.URL     = MetaText(meta, "Url");
    entry.api          = new LumivexPluginAPI();
    entry.id           = meta.value(QLatin1String("Id")).toString();
    entry.loader       = loader;
    entry.api_version  = meta.value(QLatin1String("LumivexPluginAPIVersion")).toInt();

    bool duplicate = false;
    {
        std::lock_guard<std::mutex> lock(entries_mutex);
        for(const PluginEntry& other : entries)
        {
            duplicate = duplicate || (!other.incompatible && other.id == entry.id);
        }
    }

    if(entry.api_version != LUMIVEX_PLUGIN_API_VERSION)
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s has an incompatible API version", path_text.c_str());
    }
    else if(duplicate)
    {
        entry.info.Description = DUPLICATE_TEXT;
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin ID %s already in list.", entry.id.toStdString().c_str());
    }
    else if(!loader->load())
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s cannot be loaded: %s", path_text.c_str(),
                   loader->errorString().toStdString().c_str());
    }
    else if(QObject* root = loader->instance(); root == nullptr)
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s cannot be instantiated.", path_text.c_str());
    }
    else if(LumivexPluginInterface* plugin = qobject_cast<LumivexPluginInterface*>(root); plugin == nullptr)
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s cannot be casted to LumivexPluginInterface", path_text.c_str());
    }
    else if(plugin->GetPluginAPIVersion() != LUMIVEX_PLUGIN_API_VERSION)
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s has an incompatible API version", path_text.c_str());
    }
    else
    {
        PluginInfo info    = plugin->GetPluginInfo();
        json       section = Settings()->GetSettings(SETTINGS_SECTION);
        bool       enabled = true;
        if(json* record = FindRecord(section, info.Name, info.Description))
        {
            // A value that is not a boolean counts as missing.
            if(record->contains("enabled") && (*record)["enabled"].is_boolean())
            {
                enabled = (*record)["enabled"].get<bool>();
            }
        }
        else
        {
            if(!section.is_object())
            {
                section = json::object();
            }
            if(!section.contains("plugins") || !section["plugins"].is_array())
            {
                section["plugins"] = json::array();
            }
            section["plugins"].push_back({{"name", info.Name}, {"description", info.Description}, {"enabled", true}});
            StoreSettings(section);
        }
        PLUGIN_LOG(LL_VERBOSE, "[%s] Loaded plugin %s", info.Name.c_str());
        entry.info         = info;
        entry.enabled      = enabled;
        entry.incompatible = false;
        entry.api_version  = static_cast<int32_t>(plugin->GetPluginAPIVersion());
    }

    loader->unload();
    std::size_t added = 0;
    {
        std::lock_guard<std::mutex> lock(entries_mutex);
        entries.push_back(std::move(entry));
        added = entries.size() - 1;
    }
    if(entries[added].enabled)
    {
        LoadPlugin(&entries[added]);
    }
}

PluginEntry* PluginManager::FindEntry(const fs::path& path)
{
    for(PluginEntry& entry : entries)
    {
        if(SamePath(entry.path, path))
        {
            return &entry;
        }
    }
    return nullptr;
}

/*---------------------------------------------------------*\
| Loading and unloading                                     |
\*---------------------------------------------------------*/
bool PluginManager::LoadLibrary(PluginEntry* entry)
{
    if(entry->loader == nullptr)
    {
        return false;
    }
    // Checked again at every load: the file may have changed since the scan.
    fs::path    resolved;
    std::string refusal = UnsafeReason(entry->path, entry->is_system, resolved);
    if(refusal.empty() && resolved.string() != entry->loader->fileName().toStdString())
    {
        refusal = "the file now resolves to " + resolved.string();
    }
    if(!refusal.empty())
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s is not loaded: %s", entry->path.c_str(), refusal.c_str());
        return false;
    }
    if(!entry->loader->load())
    {
        return false;
    }
    QObject* root = entry->loader->instance();
    if(root == nullptr)
    {
        return false;
    }
    LumivexPluginInterface* plugin = qobject_cast<LumivexPluginInterface*>(root);
    if(plugin == nullptr || plugin->GetPluginAPIVersion() != LUMIVEX_PLUGIN_API_VERSION)
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(entries_mutex);
        entry->plugin  = plugin;
        loading_plugin = plugin;
        loading_thread = std::this_thread::get_id();
    }
    plugin->Load(entry->api);
    {
        std::lock_guard<std::mutex> lock(entries_mutex);
        loading_plugin = nullptr;
    }
    if(add_plugin_callback != nullptr)
    {
        add_plugin_callback(add_plugin_callback_arg, entry);
    }
    return true;
}

void PluginManager::LoadPlugin(PluginEntry* entry)
{
    if(entry == nullptr)
    {
        return;
    }
    {
        // Loaded again before a deferred unload ran: it stays loaded.
        std::lock_guard<std::mutex> lock(entries_mutex);
        std::erase(deferred_unloads, entry->path);
    }
    if(entry->incompatible || entry->plugin != nullptr)
    {
        return;
    }
    LoadLibrary(entry);
}

void PluginManager::LoadPlugins()
{
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        if(entries[i].enabled && !entries[i].incompatible && entries[i].plugin == nullptr)
        {
            LoadLibrary(&entries[i]);
        }
    }
}

void PluginManager::UnloadPlugin(PluginEntry* entry)
{
    if(entry == nullptr)
    {
        return;
    }
    if(entry->plugin == nullptr)
    {
        PLUGIN_LOG(LL_TRACE, "[%s] Plugin %s was already unloaded", entry->path.c_str());
        return;
    }
    if(HoldsCalls())
    {
        // Asked from inside a plug-in call (a modal dialog's event loop):
        // waiting for the running calls would wait for this very thread.
        {
            std::lock_guard<std::mutex> lock(entries_mutex);
            if(std::find(deferred_unloads.begin(), deferred_unloads.end(), entry->path) == deferred_unloads.end())
            {
                deferred_unloads.push_back(entry->path);
            }
            deferring_thread = std::this_thread::get_id();
        }
        PLUGIN_LOG(LL_TRACE, "[%s] Plugin %s is unloaded once the running plugin call returns", entry->path.c_str());
        return;
    }
    LumivexPluginInterface* plugin = nullptr;
    {
        // From here on the entry is not active: its devices are not offered
        // and no other thread starts a call into it.
        std::lock_guard<std::mutex> lock(entries_mutex);
        plugin        = entry->plugin;
        entry->plugin = nullptr;
    }
    {
        // Calls that other threads started before are over before Unload.
        std::unique_lock<std::shared_mutex> calls(call_mutex);
    }
    // The devices leave the device list while their callbacks still point
    // into a mapped library.
    entry->api->UnregisterAll();
    plugin->Unload();
    if(remove_plugin_callback != nullptr)
    {
        remove_plugin_callback(remove_plugin_callback_arg, entry);
    }
    // The devices it keeps call none of its code from here on: the update
    // threads run on while the library goes.
    entry->api->DetachCreatedControllers();
    bool unloaded = false;
    {
        std::unique_lock<std::shared_mutex> calls(call_mutex);
        unloaded = entry->loader->unload();
    }
    if(unloaded)
    {
        PLUGIN_LOG(LL_TRACE, "[%s] Plugin %s successfully unloaded", entry->path.c_str());
    }
    else
    {
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s cannot be unloaded", entry->path.c_str());
    }
}

void PluginManager::UnloadPlugins()
{
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        UnloadPlugin(&entries[i]);
    }
}

void PluginManager::EnablePlugin(const fs::path& path)
{
    if(PluginEntry* entry = FindEntry(path))
    {
        {
            std::lock_guard<std::mutex> lock(entries_mutex);
            entry->enabled = true;
        }
        LoadPlugin(entry);
    }
}

void PluginManager::DisablePlugin(const fs::path& path)
{
    if(PluginEntry* entry = FindEntry(path))
    {
        {
            std::lock_guard<std::mutex> lock(entries_mutex);
            entry->enabled = false;
        }
        UnloadPlugin(entry);
    }
}

void PluginManager::RemovePlugin(const fs::path& path)
{
    PLUGIN_LOG(LL_TRACE, "[%s] Attempting to remove plugin %s", path.string().c_str());
    PluginEntry* entry = FindEntry(path);
    if(entry == nullptr)
    {
        PLUGIN_LOG(LL_TRACE, "[%s] Plugin %s not active", path.string().c_str());
        return;
    }
    if(entry->plugin != nullptr)
    {
        PLUGIN_LOG(LL_TRACE, "[%s] Plugin %s is active, unloading", path.string().c_str());
        UnloadPlugin(entry);
    }
    if(entry->plugin != nullptr)
    {
        // Its unload waits for a plug-in call on this thread: the entry stays.
        PLUGIN_LOG(LL_WARNING, "[%s] Plugin %s cannot be removed while a plugin call runs", path.string().c_str());
        return;
    }
    PluginEntry removed;
    {
        std::lock_guard<std::mutex> lock(entries_mutex);
        auto at = entries.begin() + (entry - entries.data());
        removed = std::move(*at);
        entries.erase(at);
    }
    retired_apis.push_back(removed.api);
    delete removed.loader;
}

/*---------------------------------------------------------*\
| Getters and events, from any thread                       |
\*---------------------------------------------------------*/
std::size_t PluginManager::GetPluginCount()
{
    std::lock_guard<std::mutex> lock(entries_mutex);
    return entries.size();
}

bool PluginManager::Callable(const PluginEntry& entry)
{
    return entry.enabled && entry.plugin != nullptr
        && (entry.plugin != loading_plugin || std::this_thread::get_id() == loading_thread);
}

LumivexPluginInterface* PluginManager::ActivePlugin(unsigned int plugin_idx)
{
    std::lock_guard<std::mutex> lock(entries_mutex);
    if(plugin_idx >= entries.size() || !Callable(entries[plugin_idx]))
    {
        return nullptr;
    }
    return entries[plugin_idx].plugin;
}

std::vector<LumivexPluginInterface*> PluginManager::ActivePlugins()
{
    std::vector<LumivexPluginInterface*> active;
    std::lock_guard<std::mutex>          lock(entries_mutex);
    for(const PluginEntry& entry : entries)
    {
        if(Callable(entry))
        {
            active.push_back(entry.plugin);
        }
    }
    return active;
}

std::vector<std::pair<std::string, LumivexPluginInterface*>> PluginManager::ActivePluginsByName()
{
    std::vector<std::pair<std::string, LumivexPluginInterface*>> active;
    std::lock_guard<std::mutex>                                  lock(entries_mutex);
    for(const PluginEntry& entry : entries)
    {
        if(Callable(entry))
        {
            active.emplace_back(entry.info.Name, entry.plugin);
        }
    }
    return active;
}

std::string PluginManager::GetPluginDescription(unsigned int plugin_idx)
{
    CallGuard               calls(*this);
    LumivexPluginInterface* plugin = ActivePlugin(plugin_idx);
    return plugin ? plugin->GetPluginInfo().Description : std::string();
}

std::string PluginManager::GetPluginName(unsigned int plugin_idx)
{
    CallGuard               calls(*this);
    LumivexPluginInterface* plugin = ActivePlugin(plugin_idx);
    return plugin ? plugin->GetPluginInfo().Name : std::string();
}

unsigned int PluginManager::GetPluginProtocolVersion(unsigned int plugin_idx)
{
    CallGuard               calls(*this);
    LumivexPluginInterface* plugin = ActivePlugin(plugin_idx);
    return plugin ? plugin->GetPluginInfo().ProtocolVersion : 0;
}

std::string PluginManager::GetPluginVersion(unsigned int plugin_idx)
{
    CallGuard               calls(*this);
    LumivexPluginInterface* plugin = ActivePlugin(plugin_idx);
    return plugin ? plugin->GetPluginInfo().Version : std::string();
}

std::vector<RGBController*> PluginManager::GetPluginControllers()
{
    std::vector<RGBController*> controllers;
    std::lock_guard<std::mutex> lock(entries_mutex);
    for(const PluginEntry& entry : entries)
    {
        if(entry.enabled && entry.plugin != nullptr && entry.api != nullptr)
        {
            std::vector<RGBController*> registered = entry.api->GetRegisteredControllers();
            controllers.insert(controllers.end(), registered.begin(), registered.end());
        }
    }
    return controllers;
}

unsigned char* PluginManager::HandleSDKCommand(unsigned int plugin_idx, unsigned int packet_type, unsigned char* data,
                                               unsigned int* size)
{
    CallGuard               calls(*this);
    LumivexPluginInterface* plugin = ActivePlugin(plugin_idx);
    return plugin ? plugin->OnSDKCommand(packet_type, data, size) : nullptr;
}

void PluginManager::OnProfileAboutToLoad()
{
    CallGuard calls(*this);
    for(LumivexPluginInterface* plugin : ActivePlugins())
    {
        plugin->OnProfileAboutToLoad();
    }
}

void PluginManager::LoadProfileData(json profile_data)
{
    CallGuard calls(*this);
    if(!profile_data.is_object())
    {
        return;
    }
    for(LumivexPluginInterface* plugin : ActivePlugins())
    {
        std::string name = plugin->GetPluginInfo().Name;
        if(profile_data.contains(name))
        {
            plugin->OnProfileLoad(profile_data[name]);
        }
    }
}

json PluginManager::GetProfileData(std::vector<std::string> plugin_names)
{
    CallGuard calls(*this);
    json      data;
    for(const auto& [name, plugin] : ActivePluginsByName())
    {
        if(std::find(plugin_names.begin(), plugin_names.end(), name) != plugin_names.end())
        {
            data[plugin->GetPluginInfo().Name] = plugin->OnProfileSave();
        }
    }
    return data;
}

json PluginManager::GetAllProfileData()
{
    CallGuard calls(*this);
    json      data;
    for(LumivexPluginInterface* plugin : ActivePlugins())
    {
        data[plugin->GetPluginInfo().Name] = plugin->OnProfileSave();
    }
    return data;
}

void PluginManager::OnProfileManagerUpdate(void* arg, unsigned int update_code)
{
    PluginManager* self = static_cast<PluginManager*>(arg);
    CallGuard      calls(*self);
    for(LumivexPluginInterface* plugin : self->ActivePlugins())
    {
        plugin->OnProfileManagerUpdate(update_code);
    }
}

void PluginManager::OnResourceManagerUpdate(void* arg, unsigned int update_code)
{
    PluginManager* self = static_cast<PluginManager*>(arg);
    CallGuard      calls(*self);
    for(LumivexPluginInterface* plugin : self->ActivePlugins())
    {
        plugin->OnResourceManagerUpdate(update_code);
    }
}

void PluginManager::OnSettingsManagerUpdate(void* arg, unsigned int update_code)
{
    PluginManager* self = static_cast<PluginManager*>(arg);
    CallGuard      calls(*self);
    for(LumivexPluginInterface* plugin : self->ActivePlugins())
    {
        plugin->OnSettingsManagerUpdate(update_code);
    }
}
