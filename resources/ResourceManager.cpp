#include "ResourceManager.h"

#include "AtomicFile.h"
#include "ControllerRelease.h"

#include "Clock.h"
#include "DetectionManager.h"
#include "DetectionManagerWaits.h"
#include "LogManager.h"
#include "NetworkClient.h"
#include "NetworkServer.h"
#include "PluginManager.h"
#include "ProfileManager.h"
#include "RGBController.h"
#include "SettingsManager.h"
#include "cli.h"
#include "platform/ProcessPriority.h"
#include "platform/SocketOwner.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace
{
constexpr const char* RESOURCEMANAGER = "ResourceManager";

// Local-server probe: connection, then the first device list.
constexpr int PROBE_CONNECT_POLLS       = 10;
constexpr int PROBE_CONNECT_POLL_MS     = 5;
constexpr int PROBE_INITIALIZED_POLLS   = 1000;
constexpr int PROBE_INITIALIZED_POLL_MS = 5;
constexpr int PROBE_CONNECT_TIMEOUT_MS  = 1000;
// Servers listed in the settings: how long each may take to connect.
constexpr int LISTED_CONNECT_POLLS      = 100;
constexpr int LISTED_CONNECT_POLL_MS    = 10;
// A hand-edited list is cut here; each entry costs up to a second at start.
constexpr size_t MAX_LISTED_SERVERS     = 64;
// The client worker re-checks its flags this often even without a wake-up.
constexpr std::chrono::milliseconds WORKER_IDLE_CHECK(1000);
// Lets the devices' update threads send the shut-down profile.
constexpr int SHUTDOWN_PROFILE_SETTLE_MS = 250;

std::atomic<ResourceManager*>& CurrentInstance()
{
    static std::atomic<ResourceManager*> instance{nullptr};
    return instance;
}

// Devices an owner drops go to the live instance's retirement, or at once.
void ReleaseToCurrentInstance(std::vector<RGBController*> devices)
{
    if(ResourceManager* instance = CurrentInstance().load())
    {
        instance->RetireControllers(std::move(devices));
        return;
    }
    FreeReleasedControllers(devices);
}

const json& DetectorsSchema()
{
    static const json schema = {
        {"hid_safe_mode",
         {{"title", "HID Safe Mode"}, {"type", "bool"}, {"description", "Use an alternate method for detecting HID devices"}}},
        {"initial_detection_delay_ms",
         {{"title", "Initial Detection Delay (ms)"},
          {"type", "integer"},
          {"description", "Amount of time, in milliseconds, to wait before detecting devices when started"},
          {"minimum", 0}}},
    };
    return schema;
}

const json& LogManagerSchema()
{
    static const json schema = {
        {"log_console", {{"title", "Enable Log Console"}, {"type", "bool"}}},
        {"log_file", {{"title", "Enable Log File"}, {"type", "bool"}, {"default", true}}},
        {"loglevel",
         {{"title", "Log Level"},
          {"type", "integer"},
          {"enum", {0, 1, 2, 3, 4, 5, 6}},
          {"enumNames", {"Fatal", "Error", "Warning", "Info", "Verbose", "Debug", "Trace"}},
          {"default", 3}}},
        {"file_count_limit",
         {{"title", "Log File Count Limit"},
          {"type", "integer"},
          {"description", "Maximum number of log files to keep, 0 for no limit"},
          {"minimum", 0},
          {"default", 10}}},
        {"dialog_no_show_hashes",
         {{"title", "Dialog No-Show Hashes"},
          {"type", "array"},
          {"items", {{"type", "integer"}}},
          {"description", "A list of hashes of dialog text that should not be shown.  Selecting \"Do Not Show Again\" "
                          "on a dialog adds it to this list."},
          {"visible", false}}},
    };
    return schema;
}

const json& ServerSchema()
{
    static const json schema = {
        {"all_controllers",
         {{"title", "Serve All Controllers"},
          {"type", "bool"},
          {"description", "Include controllers provided by client connections and plugins"}}},
        {"default_host", {{"title", "Default Host"}, {"type", "string"}, {"default", NET_SERVER_DEFAULT_HOST}}},
        {"default_port",
         {{"title", "Default Port"},
          {"type", "integer"},
          {"default", NET_SERVER_DEFAULT_PORT},
          {"minimum", 0},
          {"maximum", 65535}}},
        {"legacy_workaround",
         {{"title", "Legacy Workaround"},
          {"type", "bool"},
          {"description", "Workaround for some older SDK implementations that sent incorrect packet size for certain "
                          "packets"}}},
    };
    return schema;
}

// A listed server's port: booleans, integers and floating-point numbers are
// accepted; anything outside 0..65535 is refused.
std::optional<uint16_t> ListedPort(const json& value)
{
    double number = 0;
    if(value.is_boolean())
    {
        number = value.get<bool>() ? 1 : 0;
    }
    else if(value.is_number())
    {
        number = value.get<double>();
    }
    else
    {
        return std::nullopt;
    }
    if(!(number >= 0 && number <= 65535))
    {
        return std::nullopt;
    }
    return static_cast<uint16_t>(number);
}

// Whether the local server announced the facility of `flag`.
bool ServerOffers(NetworkClient* client, uint32_t flag)
{
    switch(flag)
    {
    case 0:
        return true;
    case NET_SERVER_FLAG_SETTINGS:
        return client->ServerSupportsSettingsManager();
    case NET_SERVER_FLAG_LOG_MANAGER:
        return client->ServerSupportsLogManager();
    case NET_SERVER_FLAG_PROFILE_MANAGER:
        return client->ServerSupportsProfileManager();
    default:
        return false;
    }
}
}

/*---------------------------------------------------------*\
| Construction                                              |
\*---------------------------------------------------------*/
ResourceManager* ResourceManager::Get()
{
    ResourceManager* instance = CurrentInstance().load();
    if(!instance)
    {
        // Lives until the process ends.
        instance = new ResourceManager();
    }
    return instance;
}

ResourceManager::ResourceManager(ResourceManagerOptions opts) : options(std::move(opts))
{
    previous_instance    = CurrentInstance().exchange(this);
    SetControllerReleaseHook(ReleaseToCurrentInstance);
    client_worker_thread = std::thread(&ResourceManager::ClientWorkerThread, this);

    SetupConfigurationDirectory();
    std::filesystem::path directory = GetConfigurationDirectory();

    settings_manager = new SettingsManager();
    settings_manager->LoadSettings(directory / SETTINGS_FILE_NAME);
    RegisterCoreSchemas();
    LogManager::Get()->Configure(settings_manager->GetSettings("LogManager"), directory.string());
    FillServerDefaults(settings_manager);
    profile_manager = new ProfileManager(directory, settings_manager);

    if(SettingsValue<bool>(settings_manager->GetSettings("General"), "low_priority", false)
       && !ProcessPriority::LowerToBelowNormal())
    {
        LOG_WARNING("[%s] Could not lower the process priority", RESOURCEMANAGER);
    }

    DetectionManager* detection = DetectionManager::Get();
    detection->SetSettingsManager(settings_manager);
    detection->SetProfileHooks({[this](RGBController* c) { profile_manager->ApplyConfigurationToController(c); },
                                [this](RGBController* c) { profile_manager->ApplyActiveProfileToController(c); }});
    InstallRemoteHooks();
}

ResourceManager::~ResourceManager()
{
    ResourceManager* self = this;
    CurrentInstance().compare_exchange_strong(self, previous_instance);

    // The worker uses the clients and the lists: it stops first.
    StopClientWorker();
    // Waits out a release that still reached this instance; later ones go
    // to the previous instance, or at once.
    SetControllerReleaseHook(ReleaseToCurrentInstance);

    RemoveRemoteHooks();
    DetectionManager* detection = DetectionManager::Get();
    detection->SetSettingsManager(nullptr);
    detection->SetProfileHooks({});

    // The server may serve the clients' proxies: it goes before them.
    if(NetworkServer* running = server.exchange(nullptr))
    {
        running->StopServer();
        delete running;
    }

    // A drop request may still name a client the worker already freed (one
    // dropped twice): only registered ones are stopped and freed here.
    std::vector<NetworkClient*> owned = clients_to_remove;
    std::erase_if(owned, [this](NetworkClient* c) { return !IsKnownClient(c); });
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        owned.insert(owned.end(), clients.begin(), clients.end());
        clients.clear();
    }
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for(NetworkClient* client : owned)
    {
        client->StopClient();
        client->ClearCallbacks();
        delete client;
    }

    delete profile_manager;
    delete settings_manager;
}

/*---------------------------------------------------------*\
| Configuration directory and settings                      |
\*---------------------------------------------------------*/
void ResourceManager::SetupConfigurationDirectory()
{
    ConfigDirectory::Environment env    = options.environment ? *options.environment : ConfigDirectory::CurrentEnvironment();
    ConfigDirectory::Choice      choice = ConfigDirectory::Choose(options.configuration_directory, env);

    std::error_code ec;
    std::filesystem::create_directories(choice.directory, ec);
    if(ec && choice.beside_executable)
    {
        LOG_WARNING("[%s] Cannot create %s (%s), using the user's configuration directory", RESOURCEMANAGER,
                    choice.directory.string().c_str(), ec.message().c_str());
        choice = {ConfigDirectory::UserDirectory(env), false};
        std::filesystem::create_directories(choice.directory, ec);
    }
    if(ec)
    {
        LOG_ERROR("[%s] Cannot create the configuration directory %s: %s", RESOURCEMANAGER,
                  choice.directory.string().c_str(), ec.message().c_str());
    }
    {
        std::lock_guard<std::mutex> lock(configuration_directory_mutex);
        configuration_directory = choice.directory;
    }
    if(choice.beside_executable)
    {
        CopyOlderSettingsFile(env);
    }
}

// A portable install picks up the settings of an earlier per-user install once.
void ResourceManager::CopyOlderSettingsFile(const ConfigDirectory::Environment& env)
{
    std::filesystem::path older = ConfigDirectory::UserDirectory(env) / SETTINGS_FILE_NAME;
    std::filesystem::path newer = GetConfigurationDirectory() / SETTINGS_FILE_NAME;

    std::error_code ec;
    if(!std::filesystem::is_regular_file(older, ec) || std::filesystem::exists(newer, ec) || ec)
    {
        return;
    }
    std::string text;
    std::string error;
    if(ReadRegularFile(older, MAX_CONFIG_FILE_BYTES, text, error) != FileRead::Read)
    {
        LOG_DEBUG("[%s] Could not copy the older settings file %s: %s", RESOURCEMANAGER, older.string().c_str(),
                  error.c_str());
        return;
    }
    if(!WriteFileAtomically(newer, text, error, SETTINGS_FILE_MODE))
    {
        LOG_ERROR("[%s] Could not copy the older settings file %s: %s", RESOURCEMANAGER, older.string().c_str(),
                  error.c_str());
    }
}

void ResourceManager::RegisterCoreSchemas()
{
    settings_manager->AddUnfilteredSettingsSchema("Detectors", "Detection", DetectorsSchema());
    settings_manager->AddSettingsSchema("LogManager", "Log Manager", LogManagerSchema());
    settings_manager->AddLocalSettingsSchema("Server", "Server", ServerSchema());
}

void ResourceManager::FillServerDefaults(SettingsManager* settings)
{
    json section = settings->GetSettings("Server");
    if(!section.is_object())
    {
        if(!section.is_null())
        {
            LOG_WARNING("[%s] Settings section \"Server\" is a JSON %s, not an object; using the defaults",
                        RESOURCEMANAGER, section.type_name());
        }
        section = json::object();
    }

    const std::pair<const char*, json> defaults[] = {
        {"default_host", NET_SERVER_DEFAULT_HOST},
        {"default_port", NET_SERVER_DEFAULT_PORT},
        {"all_controllers", false},
        {"legacy_workaround", false},
    };
    bool added = false;
    for(const auto& [key, value] : defaults)
    {
        if(!section.contains(key))
        {
            section[key] = value;
            added        = true;
        }
    }
    if(added)
    {
        settings->SetSettings("Server", section, false);
        settings->SaveSettings();
    }
}

json ResourceManager::ServerSection()
{
    return settings_manager->GetSettings("Server");
}

std::filesystem::path ResourceManager::GetConfigurationDirectory()
{
    std::lock_guard<std::mutex> lock(configuration_directory_mutex);
    return configuration_directory;
}

void ResourceManager::SetConfigurationDirectory(const std::filesystem::path& directory)
{
    {
        std::lock_guard<std::mutex> lock(configuration_directory_mutex);
        configuration_directory = directory;
    }
    settings_manager->LoadSettings(directory / SETTINGS_FILE_NAME);
    LogManager::Get()->Configure(settings_manager->GetSettings("LogManager"), directory.string());
    FillServerDefaults(settings_manager);
    profile_manager->SetConfigurationDirectory(directory);
}

/*---------------------------------------------------------*\
| Start-up                                                  |
\*---------------------------------------------------------*/
void ResourceManager::Initialize(bool try_connect, bool detect_devices, bool start_server_flag,
                                 bool apply_post_options_flag, bool gui_flag)
{
    detection_enabled  = detect_devices;
    start_server       = start_server_flag;
    gui                = gui_flag;
    apply_post_options = apply_post_options_flag;

    if(try_connect && !start_server && AttemptLocalConnection())
    {
        LOG_DEBUG("[%s] Local Lumivex server connected, running in client mode", RESOURCEMANAGER);
        auto_connection_active = true;
        detection_enabled      = false;

        // The settings may now come from the server; configure outside the client lock.
        if(WithLocalClient(NET_SERVER_FLAG_LOG_MANAGER, [](NetworkClient*) {}))
        {
            LogManager::Get()->Configure(settings_manager->GetSettings("LogManager"),
                                         GetConfigurationDirectory().string());
            int level = 0;
            WithLocalClient(NET_SERVER_FLAG_LOG_MANAGER, [&](NetworkClient* c) { level = c->SendRequest_GetLogLevel(); });
            LogManager::Get()->SetLogLevel(static_cast<unsigned int>(std::clamp<int>(level, LL_FATAL, LL_TRACE)), true);
            WithLocalClient(NET_SERVER_FLAG_LOG_MANAGER, [](NetworkClient* c) { c->SendRequest_LogMessages(); });
        }
        profile_manager->UpdateProfileList();
    }

    profile_manager->MigrateLegacyProfiles();
    ConnectListedServers();
    ChooseServerAddress();

    if(start_server)
    {
        CreateServer();
        NetworkServer* created = server.load();
        created->StartServer();
        if(!created->GetOnline())
        {
            LOG_DEBUG("[%s] Server failed to start", RESOURCEMANAGER);
        }
    }

    if(detection_enabled)
    {
        LOG_DEBUG("[%s] Local Lumivex server not found, running in standalone mode", RESOURCEMANAGER);
        DetectionManager::Get()->RegisterDetectionCallback(DetectionCallback, this);
        DetectionManager::Get()->BeginDetection();
    }

    if(apply_post_options)
    {
        CLIPostDetection();
    }
    init_finished = true;
}

bool ResourceManager::WaitForInitialization(std::chrono::milliseconds limit)
{
    Clock::time_point start = Clock::Now();
    while(!init_finished)
    {
        if(Clock::Now() - start >= limit)
        {
            LOG_WARNING("[%s] Gave up waiting for initialization after %lld ms", RESOURCEMANAGER,
                        static_cast<long long>(limit.count()));
            return false;
        }
        Clock::SleepMs(1);
    }
    return true;
}

void ResourceManager::ConnectListedServers()
{
    json section = settings_manager->GetSettings("Client");
    if(!section.is_object() || !section.contains("clients"))
    {
        return;
    }
    const json& listed = section["clients"];
    if(!listed.is_array())
    {
        LOG_WARNING("[%s] Settings key \"clients\" of \"Client\" is not an array, ignored", RESOURCEMANAGER);
        return;
    }
    if(listed.size() > MAX_LISTED_SERVERS)
    {
        LOG_WARNING("[%s] %zu servers are listed; connecting to the first %zu", RESOURCEMANAGER, listed.size(),
                    MAX_LISTED_SERVERS);
    }

    size_t count = std::min(listed.size(), MAX_LISTED_SERVERS);
    for(size_t i = 0; i < count; i++)
    {
        const json&             entry = listed[i];
        std::optional<uint16_t> port  = entry.is_object() && entry.contains("port") ? ListedPort(entry["port"])
                                                                                   : std::nullopt;
        if(!entry.is_object() || !entry.contains("ip") || !entry["ip"].is_string() || !port)
        {
            LOG_WARNING("[%s] Listed server %zu needs a string \"ip\" and a \"port\" of 0 to 65535, skipped",
                        RESOURCEMANAGER, i);
            continue;
        }

        NetworkClient* client = new NetworkClient();
        client->SetIP(entry["ip"].get<std::string>());
        client->SetName(PROGRAM_NAME);
        client->SetPort(*port);
        client->StartClient();
        for(int poll = 0; poll < LISTED_CONNECT_POLLS && !client->GetConnected(); poll++)
        {
            Clock::SleepMs(LISTED_CONNECT_POLL_MS);
        }
        // An unconnected client keeps trying on its own thread.
        RegisterNetworkClient(client);
    }
}

void ResourceManager::ChooseServerAddress()
{
    json section = ServerSection();
    if(server_host.empty())
    {
        server_host = SettingsValue<std::string>(section, "default_host", NET_SERVER_DEFAULT_HOST);
    }
    if(server_port == 0)
    {
        server_port = SettingsValue<uint16_t>(section, "default_port", NET_SERVER_DEFAULT_PORT);
    }
}

void ResourceManager::CreateServer()
{
    if(server.load() != nullptr)
    {
        return;
    }
    json           section = ServerSection();
    NetworkServer* created = new NetworkServer();
    created->SetName(PROGRAM_NAME);
    created->SetSettingsManager(settings_manager);
    if(SettingsValue<bool>(section, "legacy_workaround", false))
    {
        created->SetLegacyWorkaround(true);
    }
    created->SetProfileManager(profile_manager);
    if(PluginManager* plugins = plugin_manager.load())
    {
        created->SetPluginManager(plugins);
    }
    std::vector<RGBController*> served;
    {
        std::lock_guard<std::mutex> lock(published_lists_mutex);
        served = SettingsValue<bool>(section, "all_controllers", false) ? merged_controllers : hardware_controllers;
    }
    // Outside that lock: a save reads the merged list under the server's.
    created->SetControllers(std::move(served));
    if(!server_host.empty())
    {
        created->SetHost(server_host);
    }
    if(server_port != 0)
    {
        created->SetPort(server_port);
    }
    server = created;
}

void ResourceManager::ServiceShutdown()
{
    if(!start_server || gui)
    {
        return;
    }
    LOG_INFO("[%s] Service shutting down", RESOURCEMANAGER);
    // A stop does not wait out a pass on slow lamps: the shutdown profile
    // goes to the devices found so far.
    StopDetection(DetectionManager::Get());
    if(profile_manager->LoadServiceShutdownProfile())
    {
        Clock::SleepMs(SHUTDOWN_PROFILE_SETTLE_MS);
    }
}

void ResourceManager::StopClientWorker()
{
    {
        std::lock_guard<std::mutex> lock(client_worker_mutex);
        client_worker_running = false;
    }
    client_worker_cv.notify_all();
    if(client_worker_thread.joinable())
    {
        client_worker_thread.join();
    }
}

void ResourceManager::StopClients()
{
    // The worker frees clients it drops: it stops first, so every pointer
    // copied below stays valid. A client's stop may call back into the
    // list, so it runs outside the lock.
    StopClientWorker();
    std::vector<NetworkClient*> running;
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        running = clients;
    }
    for(NetworkClient* client : running)
    {
        client->StopClient();
    }
}

/*---------------------------------------------------------*\
| Accessors                                                 |
\*---------------------------------------------------------*/
SettingsManager* ResourceManager::GetSettingsManager() { return settings_manager; }
ProfileManager*  ResourceManager::GetProfileManager() { return profile_manager; }
PluginManager*   ResourceManager::GetPluginManager() { return plugin_manager.load(); }
LogManager*      ResourceManager::GetLogManager() { return LogManager::Get(); }
NetworkServer*   ResourceManager::GetServer() { return server.load(); }
void             ResourceManager::SetServerHost(const std::string& host) { server_host = host; }
void             ResourceManager::SetServerPort(uint16_t port) { server_port = port; }
uint16_t         ResourceManager::GetServerPort() { return server_port; }
std::string      ResourceManager::GetServerHost() { return server_host; }
bool             ResourceManager::GetDetectionEnabled() { return detection_enabled; }
bool             ResourceManager::IsInitialDetectionDone() { return initial_detection_done; }

void ResourceManager::SetPluginManager(PluginManager* plugins)
{
    plugin_manager = plugins;
    if(NetworkServer* running = server.load())
    {
        running->SetPluginManager(plugins);
    }
}

NetworkClient* ResourceManager::GetLocalClient()
{
    std::shared_lock<std::shared_mutex> lock(local_client_mutex);
    return auto_connection_client;
}

std::vector<i2c_smbus_interface*>& ResourceManager::GetI2CBuses()
{
    return DetectionManager::Get()->GetI2CBuses();
}

/*---------------------------------------------------------*\
| Client mode                                               |
\*---------------------------------------------------------*/
bool ResourceManager::WithLocalClient(uint32_t server_flag, const std::function<void(NetworkClient*)>& call)
{
    std::shared_lock<std::shared_mutex> lock(local_client_mutex);
    NetworkClient*                      client = auto_connection_client;
    if(!auto_connection_active || !client || !client->GetPrivileged() || !ServerOffers(client, server_flag))
    {
        return false;
    }
    call(client);
    return true;
}

bool ResourceManager::IsLocalClient()
{
    return WithLocalClient(0, [](NetworkClient*) {});
}

bool ResourceManager::IsLocalServerLost()
{
    std::shared_lock<std::shared_mutex> lock(local_client_mutex);
    return auto_connection_active && auto_connection_client != nullptr && !auto_connection_client->GetConnected();
}

bool ResourceManager::IsLocalServerListPending()
{
    std::shared_lock<std::shared_mutex> lock(local_client_mutex);
    return auto_connection_active && auto_connection_client != nullptr && auto_connection_client->GetConnected()
        && !auto_connection_client->GetFullyInitialized();
}

// Only a listener of root or of our own user is taken for our own service:
// any local user can open a port on the loopback.
bool ResourceManager::LocalServerTrusted(uint16_t port)
{
    std::optional<uid_t> owner = options.loopback_listener_uid ? options.loopback_listener_uid(port)
                                                               : SocketOwner::LoopbackListenerUid(port);
    if(!owner)
    {
        LOG_DEBUG("[%s] No local server found listening on port %u", RESOURCEMANAGER, static_cast<unsigned int>(port));
        return false;
    }
    if(!SocketOwner::IsTrustedUid(*owner))
    {
        LOG_WARNING("[%s] The local server on port %u belongs to user %u, not to root or to this user; not "
                    "connecting to it, detecting locally",
                    RESOURCEMANAGER, static_cast<unsigned int>(port), static_cast<unsigned int>(*owner));
        return false;
    }
    return true;
}

bool ResourceManager::AttemptLocalConnection()
{
    LOG_DEBUG("[%s] Attempting local server connection...", RESOURCEMANAGER);
    if(!LocalServerTrusted(NET_DEFAULT_PORT))
    {
        return false;
    }

    NetworkClient* client = options.make_local_client ? options.make_local_client() : new NetworkClient();
    {
        std::unique_lock<std::shared_mutex> lock(local_client_mutex);
        auto_connection_client = client;
    }
    client->SetRequestPrivileged(true);
    client->SetConnectTimeout(PROBE_CONNECT_TIMEOUT_MS);
    client->SetName(PROGRAM_NAME);
    client->StartClient();

    bool connected = false;
    for(int poll = 0; poll < PROBE_CONNECT_POLLS; poll++)
    {
        if((connected = client->GetConnected()))
        {
            break;
        }
        Clock::SleepMs(PROBE_CONNECT_POLL_MS);
    }

    if(!connected)
    {
        LOG_TRACE("[%s] Client failed to connect", RESOURCEMANAGER);
        client->StopClient();
        LOG_TRACE("[%s] Client stopped", RESOURCEMANAGER);
        {
            std::unique_lock<std::shared_mutex> lock(local_client_mutex);
            auto_connection_client = nullptr;
        }
        delete client;
        return false;
    }

    RegisterNetworkClient(client);
    LOG_TRACE("[%s] Registered network client", RESOURCEMANAGER);
    // The device list may come later, through client code 6.
    for(int poll = 0; poll < PROBE_INITIALIZED_POLLS && !client->GetFullyInitialized(); poll++)
    {
        Clock::SleepMs(PROBE_INITIALIZED_POLL_MS);
    }
    return true;
}

void ResourceManager::InstallRemoteHooks()
{
    SettingsRemoteHooks settings_hooks;
    settings_hooks.forward_to_server = [this] { return WithLocalClient(NET_SERVER_FLAG_SETTINGS, [](NetworkClient*) {}); };
    settings_hooks.get_settings      = [this](const std::string& section) {
        std::string text;
        WithLocalClient(NET_SERVER_FLAG_SETTINGS, [&](NetworkClient* c) { text = c->SendRequest_GetSettings(section); });
        return text;
    };
    settings_hooks.update_settings = [this](const std::string& text) {
        WithLocalClient(NET_SERVER_FLAG_SETTINGS, [&](NetworkClient* c) { c->SendRequest_UpdateSettings(text); });
    };
    settings_hooks.set_settings = [this](const std::string& text) {
        WithLocalClient(NET_SERVER_FLAG_SETTINGS, [&](NetworkClient* c) { c->SendRequest_SetSettings(text); });
    };
    settings_manager->SetRemoteHooks(std::move(settings_hooks));

    LogRemoteHooks log_hooks;
    log_hooks.forward_to_server = [this] { return WithLocalClient(NET_SERVER_FLAG_LOG_MANAGER, [](NetworkClient*) {}); };
    log_hooks.send_log_level    = [this](unsigned int level) {
        WithLocalClient(NET_SERVER_FLAG_LOG_MANAGER, [&](NetworkClient* c) { c->SendRequest_SetLogLevel(level); });
    };
    log_hooks.send_clear_log = [this] {
        WithLocalClient(NET_SERVER_FLAG_LOG_MANAGER, [](NetworkClient* c) { c->SendRequest_ClearLog(); });
    };
    log_hooks.server_send = [this](PLogMessage message) {
        if(NetworkServer* running = server.load())
        {
            running->SendLogMessage(std::move(message));
        }
    };
    LogManager::Get()->SetRemoteHooks(std::move(log_hooks));

    profile_manager->SetHooks(MakeProfileHooks());
}

ProfileManagerHooks ResourceManager::MakeProfileHooks()
{
    ProfileManagerHooks hooks;
    hooks.get_controllers  = [this] { return CopyRGBControllers(); };
    hooks.hold_controllers = [this] { return HoldDevices(); };
    hooks.is_local_client  = [this] { return IsLocalClient(); };

    const uint32_t profiles = NET_SERVER_FLAG_PROFILE_MANAGER;
    hooks.client.server_supports_profiles = [this, profiles] { return WithLocalClient(profiles, [](NetworkClient*) {}); };
    hooks.client.request_profile_list = [this, profiles] {
        WithLocalClient(profiles, [](NetworkClient* c) { c->SendRequest_ProfileList(); });
    };
    hooks.client.request_active_profile = [this, profiles] {
        std::string name;
        WithLocalClient(profiles, [&](NetworkClient* c) { name = c->SendRequest_ActiveProfile(); });
        return name;
    };
    hooks.client.request_delete_profile = [this, profiles](const std::string& name) {
        WithLocalClient(profiles, [&](NetworkClient* c) { c->SendRequest_DeleteProfile(name); });
    };
    hooks.client.request_clear_profile = [this, profiles] {
        WithLocalClient(profiles, [](NetworkClient* c) { c->SendRequest_ClearProfile(); });
    };
    hooks.client.request_download_profile = [this, profiles](const std::string& name) {
        std::string text;
        WithLocalClient(profiles, [&](NetworkClient* c) { text = c->SendRequest_DownloadProfile(name); });
        return text;
    };
    hooks.client.request_load_profile = [this, profiles](const std::string& name) {
        WithLocalClient(profiles, [&](NetworkClient* c) { c->SendRequest_LoadProfile(name); });
    };
    hooks.client.request_upload_profile = [this, profiles](const std::string& text) {
        WithLocalClient(profiles, [&](NetworkClient* c) { c->SendRequest_UploadProfile(text); });
    };

    hooks.server.available               = [this] { return server.load() != nullptr; };
    hooks.server.profile_manager_updated = [this](unsigned int code) {
        if(NetworkServer* running = server.load())
        {
            running->ProfileManagerUpdated(code);
        }
    };
    hooks.server.send_active_profile_changed = [this](const std::string& name) {
        if(NetworkServer* running = server.load())
        {
            running->SendActiveProfileChanged(name);
        }
    };
    hooks.server.send_profile_loaded = [this](const std::string& text) {
        if(NetworkServer* running = server.load())
        {
            running->SendProfileLoaded(text);
        }
    };
    hooks.server.profile_sync = [this] {
        if(NetworkServer* running = server.load())
        {
            running->ProfileSync();
        }
    };

    // The plug-in manager is looked up at each call: none in the desktop and
    // service starts, until the standard window hands one over.
    hooks.plugins.available = [this] { return plugin_manager.load() != nullptr; };
    hooks.plugins.on_profile_about_to_load = [this] {
        if(PluginManagerInterface* plugins = plugin_manager.load())
        {
            plugins->OnProfileAboutToLoad();
        }
    };
    hooks.plugins.load_profile_data = [this](const nlohmann::json& data) {
        if(PluginManagerInterface* plugins = plugin_manager.load())
        {
            plugins->LoadProfileData(data);
        }
    };
    hooks.plugins.get_profile_data = [this](const std::vector<std::string>& names) {
        PluginManagerInterface* plugins = plugin_manager.load();
        return plugins ? plugins->GetProfileData(names) : nlohmann::json();
    };
    hooks.plugins.get_all_profile_data = [this] {
        PluginManagerInterface* plugins = plugin_manager.load();
        return plugins ? plugins->GetAllProfileData() : nlohmann::json();
    };
    hooks.plugins.get_plugin_count = [this] {
        PluginManagerInterface* plugins = plugin_manager.load();
        return plugins ? plugins->GetPluginCount() : std::size_t(0);
    };
    hooks.plugins.get_plugin_name = [this](std::size_t index) {
        PluginManagerInterface* plugins = plugin_manager.load();
        return plugins ? plugins->GetPluginName(static_cast<unsigned int>(index)) : std::string();
    };
    return hooks;
}

void ResourceManager::RemoveRemoteHooks()
{
    LogManager::Get()->SetRemoteHooks({});
    settings_manager->SetRemoteHooks({});
    profile_manager->SetHooks({});
}

/*---------------------------------------------------------*\
| Device lists                                              |
\*---------------------------------------------------------*/
void ResourceManager::UpdateDeviceList()
{
    {
        std::lock_guard<std::mutex> rebuild(controller_list_mutex);

        DetectionManager* detection = DetectionManager::Get();
        detection->LockRGBControllers();
        std::vector<RGBController*> hardware = detection->GetRGBControllers();
        detection->UnlockRGBControllers();

        std::vector<RGBController*> merged = hardware;
        if(PluginManagerInterface* plugins = plugin_manager.load())
        {
            std::vector<RGBController*> from_plugins = plugins->GetPluginControllers();
            merged.insert(merged.end(), from_plugins.begin(), from_plugins.end());
        }
        {
            std::lock_guard<std::mutex> lock(clients_mutex);
            for(NetworkClient* client : clients)
            {
                // Under the client's own lock: its threads rewrite the list.
                std::vector<RGBController*> proxies = client->CopyControllers();
                merged.insert(merged.end(), proxies.begin(), proxies.end());
            }
        }

        // Readers see the old list or the new one, never one half built. The
        // merged list changes before the server's: a configuration save that
        // holds the server's list while it reads the merged one never reads
        // a device that the caller deletes once this returns.
        NetworkServer*              running = server.load();
        std::vector<RGBController*> served;
        if(running)
        {
            served = SettingsValue<bool>(ServerSection(), "all_controllers", false) ? merged : hardware;
        }
        std::vector<RGBController*> published = merged;
        {
            std::lock_guard<std::mutex> lock(published_lists_mutex);
            hardware_controllers.swap(hardware);
            merged_controllers.swap(merged);
        }
        if(running)
        {
            running->SetControllers(std::move(served));
        }
        std::lock_guard<std::mutex> lock(published_lists_mutex);
        published_controllers.swap(published);
        // No list copied from now on holds a device that left this rebuild.
        retirement.Advance();
    }
    SignalResourceManagerUpdate(RESOURCE_UPDATE_DEVICE_LIST_UPDATED);
}

std::vector<RGBController*>& ResourceManager::GetRGBControllers() { return merged_controllers; }
std::vector<RGBController*>& ResourceManager::GetPublishedRGBControllers() { return published_controllers; }
std::vector<NetworkClient*>& ResourceManager::GetClients() { return clients; }

std::vector<RGBController*> ResourceManager::CopyRGBControllers()
{
    std::lock_guard<std::mutex> lock(published_lists_mutex);
    return merged_controllers;
}

std::vector<RGBController*> ResourceManager::CopyPublishedRGBControllers()
{
    std::lock_guard<std::mutex> lock(published_lists_mutex);
    return published_controllers;
}

ResourceManager::HeldControllers ResourceManager::HoldControllers()
{
    HeldControllers held;
    // The pin and the copy under one lock: the copy is of the pinned generation.
    std::lock_guard<std::mutex> lock(published_lists_mutex);
    held.hold = HoldDevices();
    held.list = merged_controllers;
    return held;
}

std::shared_ptr<void> ResourceManager::HoldDevices()
{
    uint64_t pin = retirement.Pin();
    return std::shared_ptr<void>(static_cast<void*>(this), [this, pin](void*) { retirement.Unpin(pin); });
}

uint64_t ResourceManager::DeviceGeneration()
{
    return retirement.Generation();
}

uint64_t ResourceManager::AddDeviceReader()
{
    return retirement.AddReader();
}

void ResourceManager::AcknowledgeDevices(uint64_t reader, uint64_t generation)
{
    if(!retirement.Acknowledge(reader, generation))
    {
        return;
    }
    // Freeing joins update threads and closes handles: not on the reader's thread.
    {
        std::lock_guard<std::mutex> lock(client_worker_mutex);
        retired_ready         = true;
        client_worker_pending = true;
    }
    client_worker_cv.notify_all();
}

void ResourceManager::RemoveDeviceReader(uint64_t reader)
{
    retirement.RemoveReader(reader);
}

void ResourceManager::RetireControllers(std::vector<RGBController*> devices)
{
    retirement.Retire(std::move(devices));
}

std::size_t ResourceManager::RetiredDeviceCount()
{
    return retirement.PendingDevices();
}

void ResourceManager::HoldDevicesUntilExit()
{
    std::shared_ptr<void>       hold = HoldDevices();
    std::lock_guard<std::mutex> lock(exit_hold_mutex);
    if(!exit_hold)
    {
        exit_hold = std::move(hold);
    }
}

void ResourceManager::ReleaseExitHold()
{
    std::shared_ptr<void> hold;
    {
        std::lock_guard<std::mutex> lock(exit_hold_mutex);
        hold.swap(exit_hold);
    }
    // Dropped here, outside the lock: what it held is freed on this thread.
}

/*---------------------------------------------------------*\
| Network clients                                           |
\*---------------------------------------------------------*/
NetworkClient* ResourceManager::NewNetworkClient()
{
    return options.make_network_client ? options.make_network_client() : new NetworkClient();
}

void ResourceManager::RegisterNetworkClient(NetworkClient* client)
{
    client->RegisterClientInfoChangeCallback(ClientInfoChangeCallback, this);
    std::lock_guard<std::mutex> lock(clients_mutex);
    clients.push_back(client);
}

void ResourceManager::UnregisterNetworkClient(NetworkClient* client)
{
    {
        std::lock_guard<std::mutex> lock(client_worker_mutex);
        if(std::find(clients_to_remove.begin(), clients_to_remove.end(), client) == clients_to_remove.end())
        {
            clients_to_remove.push_back(client);
        }
        client_worker_pending = true;
    }
    client_worker_cv.notify_all();
}

void ResourceManager::VisitClients(const std::function<void(NetworkClient*)>& fn)
{
    std::vector<NetworkClient*> leaving;
    {
        std::lock_guard<std::mutex> lock(client_worker_mutex);
        leaving = clients_to_remove;
    }
    std::lock_guard<std::mutex> lock(clients_mutex);
    for(NetworkClient* client : clients)
    {
        if(std::find(leaving.begin(), leaving.end(), client) == leaving.end())
        {
            fn(client);
        }
    }
}

bool ResourceManager::WithClient(NetworkClient* client, const std::function<void(NetworkClient*)>& fn)
{
    bool found = false;
    VisitClients([&](NetworkClient* listed) {
        if(listed == client && !found)
        {
            found = true;
            fn(listed);
        }
    });
    return found;
}

void ResourceManager::WakeClientWorker()
{
    {
        std::lock_guard<std::mutex> lock(client_worker_mutex);
        client_worker_pending = true;
    }
    client_worker_cv.notify_all();
}

bool ResourceManager::IsKnownClient(NetworkClient* client)
{
    {
        std::shared_lock<std::shared_mutex> local(local_client_mutex);
        if(client == auto_connection_client)
        {
            return true;
        }
    }
    std::lock_guard<std::mutex> clients_lock(clients_mutex);
    return std::find(clients.begin(), clients.end(), client) != clients.end();
}

void ResourceManager::ClientWorkerThread()
{
    std::unique_lock<std::mutex> lock(client_worker_mutex);
    while(client_worker_running)
    {
        if(!client_worker_pending)
        {
            client_worker_cv.wait_for(lock, WORKER_IDLE_CHECK);
            continue;
        }
        client_worker_pending = false;
        const bool free_retired = std::exchange(retired_ready, false);
        // The requests stay queued until the clients left the list, so a
        // visit in between does not see them again.
        const std::vector<NetworkClient*> queued = clients_to_remove;
        std::vector<NetworkClient*> dropped = queued;
        lock.unlock();

        if(free_retired)
        {
            retirement.FreeReady();
        }

        // A client dropped twice may already be gone: only registered ones
        // (or the local connection) are stopped and freed.
        std::erase_if(dropped, [this](NetworkClient* c) { return !IsKnownClient(c); });

        for(NetworkClient* client : dropped)
        {
            client->StopClient();
            client->ClearCallbacks();
            {
                std::unique_lock<std::shared_mutex> local(local_client_mutex);
                if(client == auto_connection_client)
                {
                    auto_connection_active = false;
                    auto_connection_client = nullptr;
                }
            }
            std::lock_guard<std::mutex> clients_lock(clients_mutex);
            auto it = std::find(clients.begin(), clients.end(), client);
            if(it != clients.end())
            {
                clients.erase(it);
            }
        }

        std::vector<RGBController*> orphans;
        {
            std::lock_guard<std::mutex> clients_lock(clients_mutex);
            for(NetworkClient* client : clients)
            {
                client->TakeControllers(orphans);
            }
        }

        if(!dropped.empty() || !orphans.empty())
        {
            SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_STARTED);
            UpdateDeviceList();
            SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_COMPLETE);
        }
        // Forget the handled requests (a stopping client may have asked to be
        // dropped again) before any of them is freed.
        {
            std::lock_guard<std::mutex> requeued(client_worker_mutex);
            std::erase_if(clients_to_remove, [&](NetworkClient* c) {
                return std::find(queued.begin(), queued.end(), c) != queued.end();
            });
        }
        // Only now does no published list hold them; a reader may still, so
        // they go once it let go, each client after its proxies.
        retirement.Retire(std::move(orphans));
        for(NetworkClient* client : dropped)
        {
            std::vector<RGBController*> proxies;
            client->TakeAllControllers(proxies);
            retirement.Retire(std::move(proxies), [client] { delete client; });
        }
        lock.lock();
    }
}

/*---------------------------------------------------------*\
| Detection                                                 |
\*---------------------------------------------------------*/
void ResourceManager::RescanDevices()
{
    if(WithLocalClient(0, [](NetworkClient* c) { c->SendRequest_RescanDevices(); }))
    {
        if(detection_enabled)
        {
            DetectionManager::Get()->BeginDetection();
        }
        return;
    }
    if(detection_enabled)
    {
        DetectionManager::Get()->BeginDetection();
        return;
    }
    std::lock_guard<std::mutex> lock(clients_mutex);
    if(clients.size() == 1)
    {
        clients.front()->SendRequest_RescanDevices();
    }
}

int ResourceManager::GetDetectionPercent()
{
    int percent = 0;
    if(!WithLocalClient(0, [&](NetworkClient* c) { percent = c->GetDetectionPercent(); }))
    {
        percent = DetectionManager::Get()->GetDetectionPercent();
    }
    // The server's figure comes off the wire.
    return std::clamp(percent, 0, 100);
}

std::string ResourceManager::GetDetectionString()
{
    std::string text;
    if(!WithLocalClient(0, [&](NetworkClient* c) { text = c->GetDetectionString(); }))
    {
        text = DetectionManager::Get()->GetDetectionString();
    }
    return text;
}

void ResourceManager::WaitForDetection()
{
    DetectionManager::Get()->WaitForDetection();
}

void ResourceManager::OnInitialDetectionComplete()
{
    if(initial_detection_done.exchange(true))
    {
        return;
    }
    if(start_server && !gui)
    {
        profile_manager->LoadServiceStartupProfile();
    }
}

void ResourceManager::DetectionCallback(void* arg, unsigned int update_code)
{
    ResourceManager* self = static_cast<ResourceManager*>(arg);
    // The detection manager cannot drop a callback; one of an instance that is gone is ignored.
    if(self != CurrentInstance().load())
    {
        return;
    }
    switch(update_code)
    {
    case DETECTION_UPDATE_I2C_BUS_REGISTERED:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_I2C_BUSES_CHANGED);
        break;
    case DETECTION_UPDATE_RGBCONTROLLER_REGISTERED:
    case DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED:
    case DETECTION_UPDATE_RGBCONTROLLERS_CLEARED:
        self->UpdateDeviceList();
        break;
    case DETECTION_UPDATE_DETECTION_STARTED:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_STARTED);
        break;
    case DETECTION_UPDATE_DETECTION_PROGRESS:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_PROGRESS);
        break;
    case DETECTION_UPDATE_DETECTION_COMPLETE:
        self->OnInitialDetectionComplete();
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_COMPLETE);
        break;
    default:
        break;
    }
}

void ResourceManager::ClientInfoChangeCallback(void* arg, unsigned int update_code)
{
    ResourceManager* self = static_cast<ResourceManager*>(arg);
    switch(update_code)
    {
    case NETCLIENT_UPDATE_CONNECTED:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_CLIENT_INFO_CHANGED);
        break;
    case NETCLIENT_UPDATE_DISCONNECTED:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_CLIENT_INFO_CHANGED);
        // The worker collects the proxies the client gave up.
        self->WakeClientWorker();
        break;
    case NETCLIENT_UPDATE_DEVICE_LIST:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_CLIENT_INFO_CHANGED);
        self->UpdateDeviceList();
        break;
    case NETCLIENT_UPDATE_DETECTION_STARTED:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_STARTED);
        break;
    case NETCLIENT_UPDATE_DETECTION_PROGRESS:
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_PROGRESS);
        break;
    case NETCLIENT_UPDATE_DETECTION_COMPLETE:
        self->OnInitialDetectionComplete();
        self->SignalResourceManagerUpdate(RESOURCE_UPDATE_DETECTION_COMPLETE);
        break;
    case NETCLIENT_UPDATE_SERVER_FLAGS:
        if(self->IsLocalClient())
        {
            self->profile_manager->UpdateProfileList();
        }
        break;
    default:
        break;
    }
}

/*---------------------------------------------------------*\
| Callbacks                                                 |
\*---------------------------------------------------------*/
void ResourceManager::RegisterResourceManagerCallback(ResourceManagerCallback callback, void* arg)
{
    bool   duplicate = false;
    size_t count     = 0;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(size_t i = 0; i < callback_functions.size(); i++)
        {
            duplicate |= callback_functions[i] == callback && callback_arguments[i] == arg;
        }
        if(!duplicate)
        {
            callback_functions.push_back(callback);
            callback_arguments.push_back(arg);
        }
        count = callback_functions.size();
    }
    if(duplicate)
    {
        LOG_TRACE("[%s] Tried to register an already registered ResourceManager callback, skipping.  Total callbacks "
                  "registered: %d",
                  RESOURCEMANAGER, static_cast<int>(count));
        return;
    }
    LOG_TRACE("[%s] Registered ResourceManager callback.  Total callbacks registered: %d", RESOURCEMANAGER,
              static_cast<int>(count));
}

void ResourceManager::UnregisterResourceManagerCallback(ResourceManagerCallback callback, void* arg)
{
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(size_t i = 0; i < callback_functions.size(); i++)
        {
            if(callback_functions[i] == callback && callback_arguments[i] == arg)
            {
                callback_functions.erase(callback_functions.begin() + static_cast<std::ptrdiff_t>(i));
                callback_arguments.erase(callback_arguments.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        count = callback_functions.size();
    }
    LOG_TRACE("[%s] Unregistered ResourceManager callback.  Total callbacks registered: %d", RESOURCEMANAGER,
              static_cast<int>(count));
}

void ResourceManager::SignalResourceManagerUpdate(unsigned int update_code)
{
    if(NetworkServer* running = server.load())
    {
        running->ResourceManagerUpdated(update_code);
    }

    std::vector<ResourceManagerCallback> functions;
    std::vector<void*>                   arguments;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        functions = callback_functions;
        arguments = callback_arguments;
    }
    for(size_t i = 0; i < functions.size(); i++)
    {
        functions[i](arguments[i], update_code);
    }
    LOG_TRACE("[%s] ResourceManager update signalled: %d", RESOURCEMANAGER, static_cast<int>(update_code));
}
