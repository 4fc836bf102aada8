#pragma once

#include "DeviceRetirement.h"
#include "HardwareIdentity.h"
#include "serial/serial_port.h"
#include "platform/ConfigDirectory.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <sys/types.h>

struct ProfileManagerHooks;
class LogManager;
class NetworkClient;
class NetworkServer;
class PluginManager;
class ProfileManager;
class RGBController;
class SettingsManager;
class i2c_smbus_interface;

typedef void (*ResourceManagerCallback)(void* arg, unsigned int update_code);

enum ResourceManagerUpdateCode : unsigned int
{
    RESOURCE_UPDATE_DETECTION_STARTED   = 0,
    RESOURCE_UPDATE_DETECTION_PROGRESS  = 1,
    RESOURCE_UPDATE_DETECTION_COMPLETE  = 2,
    RESOURCE_UPDATE_CLIENT_INFO_CHANGED = 3,
    RESOURCE_UPDATE_I2C_BUSES_CHANGED   = 4,
    RESOURCE_UPDATE_DEVICE_LIST_UPDATED = 5,
};

constexpr const char* SETTINGS_FILE_NAME = "Lumivex.json";
// How this program names itself to servers and clients.
constexpr const char* PROGRAM_NAME       = "Lumivex 3.0.3";

// What the process-wide instance takes from its surroundings; tests build
// their own instances with a temporary directory and doubles.
struct ResourceManagerOptions
{
    // Used as given when not empty (the command line's choice made before start-up).
    std::filesystem::path                               configuration_directory;
    // Where "beside the executable" and the user directory are; empty: this process's.
    std::optional<ConfigDirectory::Environment>         environment;
    // Owner of the TCP listener on the loopback port; empty: the kernel's socket diagnostics.
    std::function<std::optional<uid_t>(uint16_t port)>  loopback_listener_uid;
    // Builds the client of the local-server probe; empty: a plain NetworkClient.
    std::function<NetworkClient*()>                     make_local_client;
    // Builds the clients the command line asks for; empty: a plain NetworkClient.
    std::function<NetworkClient*()>                     make_network_client;
};

// The process-wide hub: settings, profiles, log, plug-ins, device lists,
// network server and clients, and the configuration directory.
class ResourceManager
{
public:
    // The instance; constructed with default options on the first call (no lock:
    // the start-up code calls it first, before any other thread).
    static ResourceManager* Get();

    // Becomes what Get() returns until it is destroyed, then the previous
    // instance is back. The process-wide instance is never destroyed; a test's
    // is, and then stops its worker before it frees what it owns.
    explicit ResourceManager(ResourceManagerOptions options = {});
    ~ResourceManager();

    ResourceManager(const ResourceManager&)            = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    void Initialize(bool try_connect, bool detect_devices, bool start_server, bool apply_post_options, bool gui);
    // Polls every 1 ms; false when `limit` passed first.
    bool WaitForInitialization(std::chrono::milliseconds limit = std::chrono::minutes(10));
    void ServiceShutdown();
    // Stops every network client and its threads, so none outlives the exit.
    void StopClients();

    std::filesystem::path GetConfigurationDirectory();
    void                  SetConfigurationDirectory(const std::filesystem::path& directory);

    SettingsManager* GetSettingsManager();
    ProfileManager*  GetProfileManager();
    PluginManager*   GetPluginManager();
    void             SetPluginManager(PluginManager* plugins);
    LogManager*      GetLogManager();
    NetworkServer*   GetServer();
    NetworkClient*   GetLocalClient();

    void        SetServerHost(const std::string& host);
    std::string GetServerHost();
    void     SetServerPort(uint16_t port);
    uint16_t GetServerPort();
    bool     GetDetectionEnabled();
    // The first detection pass has completed.
    bool     IsInitialDetectionDone();
    bool     IsLocalClient();
    // This process mirrors a local server whose connection is lost (it is
    // restarting or gone); the client goes on trying to reach it.
    bool     IsLocalServerLost();
    // This process mirrors a local server that is connected but whose device
    // list is not all in yet (a new connection, or a list the server moved).
    bool     IsLocalServerListPending();

    /*-----------------------------------------------------*\
    | Device lists. The references are rebuilt by swapping  |
    | in a finished list; readers on other threads use the  |
    | copies, which are taken under the list lock.          |
    \*-----------------------------------------------------*/
    std::vector<RGBController*>& GetRGBControllers();
    std::vector<RGBController*>& GetPublishedRGBControllers();
    std::vector<RGBController*>  CopyRGBControllers();
    std::vector<RGBController*>  CopyPublishedRGBControllers();
    std::vector<NetworkClient*>& GetClients();
    void                         UpdateDeviceList();

    /*-----------------------------------------------------*\
    | Device lifetimes. An owner hands the devices it drops |
    | to ReleaseControllers; they stay readable until no    |
    | reader may hold them. A hold keeps every device of    |
    | the lists copied while it lives; a registered reader  |
    | (the window) says which generation of the lists it    |
    | has moved to, once it holds nothing older.            |
    \*-----------------------------------------------------*/
    struct HeldControllers
    {
        std::vector<RGBController*> list;
        std::shared_ptr<void>       hold;
    };
    HeldControllers       HoldControllers();
    std::shared_ptr<void> HoldDevices();
    uint64_t              DeviceGeneration();
    uint64_t              AddDeviceReader();
    // The reader holds nothing from lists older than `generation`; what
    // that frees goes on the worker thread.
    void                  AcknowledgeDevices(uint64_t reader, uint64_t generation);
    // Frees on this thread what only this reader still held.
    void                  RemoveDeviceReader(uint64_t reader);
    // Devices listed nowhere any more (what ReleaseControllers hands in).
    void                  RetireControllers(std::vector<RGBController*> devices);
    std::size_t           RetiredDeviceCount();
    // The exit sequence's hold, kept until ReleaseExitHold on the thread
    // that shut the devices down (the program's last clean-up).
    void                  HoldDevicesUntilExit();
    void                  ReleaseExitHold();

    void                               RescanDevices();
    int                                GetDetectionPercent();
    std::string                        GetDetectionString();
    void                               WaitForDetection();
    std::vector<i2c_smbus_interface*>& GetI2CBuses();

    /*-----------------------------------------------------*\
    | Hardware identity lists, whether or not a lighting    |
    | device was found on the hardware. Built locally, or   |
    | asked of the local server while IsLocalClient holds   |
    | (empty there when the server offers no hardware       |
    | lists). Unsorted: enumeration or registration order.  |
    \*-----------------------------------------------------*/
    std::vector<HIDDeviceEntry>   GetHIDDeviceList();
    std::vector<I2CBusEntry>      GetI2CBusList();
    std::vector<USBDeviceEntry>   GetLibUSBDeviceList();
    std::vector<std::string>      GetSerialPortList();
    std::vector<SerialDeviceInfo> GetUSBSerialDeviceList();

    // A client not yet started or registered, of the options' kind.
    NetworkClient* NewNetworkClient();
    // The resource manager owns a client from registration on.
    void RegisterNetworkClient(NetworkClient* client);
    // Stops and deletes the client on the worker thread; returns at once.
    void UnregisterNetworkClient(NetworkClient* client);
    // Runs fn on every registered client not queued for removal, in list order,
    // while none can be removed or freed.
    void VisitClients(const std::function<void(NetworkClient*)>& fn);
    // Runs fn on the client, under the same guard, when it is still registered
    // and not queued for removal; false when it did not run.
    bool WithClient(NetworkClient* client, const std::function<void(NetworkClient*)>& fn);

    void RegisterResourceManagerCallback(ResourceManagerCallback callback, void* arg);
    void UnregisterResourceManagerCallback(ResourceManagerCallback callback, void* arg);
    void SignalResourceManagerUpdate(unsigned int update_code);

    // The network server from the "Server" settings, when there is none yet.
    void CreateServer();

    static void DetectionCallback(void* arg, unsigned int update_code);
    static void ClientInfoChangeCallback(void* arg, unsigned int update_code);

private:
    void           SetupConfigurationDirectory();
    void           CopyOlderSettingsFile(const ConfigDirectory::Environment& env);
    void           RegisterCoreSchemas();
    void           FillServerDefaults(SettingsManager* settings);
    bool           AttemptLocalConnection();
    bool           LocalServerTrusted(uint16_t port);
    void           ConnectListedServers();
    void           ChooseServerAddress();
    void           OnInitialDetectionComplete();
    void           ClientWorkerThread();
    void           StopClientWorker();
    void           WakeClientWorker();
    void           InstallRemoteHooks();
    void           RemoveRemoteHooks();
    // Runs `call` on the local client while the server offers `server_flag`
    // (0: any) and granted privilege; false when it did not run.
    bool           WithLocalClient(uint32_t server_flag, const std::function<void(NetworkClient*)>& call);
    ProfileManagerHooks MakeProfileHooks();
    bool           IsKnownClient(NetworkClient* client);
    nlohmann::json ServerSection();

    ResourceManagerOptions options;
    ResourceManager*       previous_instance = nullptr;

    std::atomic<bool>           detection_enabled{true};
    std::atomic<bool>           initial_detection_done{false};
    std::atomic<bool>           auto_connection_active{false};
    NetworkClient*              auto_connection_client = nullptr;
    // Guards auto_connection_client against its removal while a forwarded call uses it.
    std::shared_mutex           local_client_mutex;
    bool                        gui                = false;
    bool                        start_server       = false;
    bool                        apply_post_options = false;
    std::atomic<bool>           init_finished{false};

    std::atomic<PluginManager*> plugin_manager{nullptr};
    ProfileManager*             profile_manager  = nullptr;
    SettingsManager*            settings_manager = nullptr;

    std::vector<RGBController*> merged_controllers;
    std::vector<RGBController*> hardware_controllers;
    std::vector<RGBController*> published_controllers;

    std::atomic<NetworkServer*> server{nullptr};
    std::string                 server_host;
    uint16_t                    server_port = 0;

    std::vector<NetworkClient*> clients;
    std::mutex                  clients_mutex;

    std::thread                 client_worker_thread;
    std::mutex                  client_worker_mutex;
    std::condition_variable     client_worker_cv;
    bool                        client_worker_pending = false;
    bool                        client_worker_running = true;
    std::vector<NetworkClient*> clients_to_remove;

    // Held for a whole rebuild, so that two rebuilds never interleave.
    std::mutex                  controller_list_mutex;
    // Held only while a finished list is swapped in or copied out.
    std::mutex                  published_lists_mutex;

    DeviceRetirement            retirement;
    bool                        retired_ready = false;
    std::shared_ptr<void>       exit_hold;
    std::mutex                  exit_hold_mutex;

    std::vector<ResourceManagerCallback> callback_functions;
    std::vector<void*>                   callback_arguments;
    std::mutex                           callback_mutex;

    std::filesystem::path       configuration_directory;
    std::mutex                  configuration_directory_mutex;
};
