#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <QString>

#include "LumivexPluginAPI.h"
#include "LumivexPluginInterface.h"
#include "platform/CodeFileCheck.h"

class QMenu;
class QPluginLoader;
class QWidget;

struct PluginEntry
{
    PluginInfo              info;
    LumivexPluginInterface* plugin       = nullptr;
    LumivexPluginAPI*       api          = nullptr;
    QString                 id;
    QPluginLoader*          loader       = nullptr;
    QWidget*                widget       = nullptr;
    QMenu*                  traymenu     = nullptr;
    std::string             path;
    bool                    enabled      = false;
    bool                    incompatible = true;
    bool                    is_system    = false;
    int32_t                 api_version  = 0;
};

class PluginManager;

// What a caller on another thread keeps in place of the manager: through it
// the manager is reached only while it lives. The manager's destructor waits
// for the calls made through it, then clears it.
struct PluginManagerLink
{
    std::shared_mutex       mutex;
    PluginManagerInterface* manager = nullptr;
};

// The manager's link in a base of its own. The manager's code and type
// information live in the window library: the program reaches the link and
// the manager only through these base classes.
struct PluginManagerLinkOwner
{
    std::shared_ptr<PluginManagerLink> link = std::make_shared<PluginManagerLink>();
};

typedef void (*AddPluginCallback)(void* arg, PluginEntry* entry);
typedef void (*RemovePluginCallback)(void* arg, PluginEntry* entry);

// Reads the status of a path, following links, like stat(2).
using PluginStatFunction = PathStatFunction;

// Finds plug-in libraries under the user's and the program's "plugins/"
// directories, loads the enabled, compatible and safely owned ones, and
// relays the program's events to them. Scanning, loading and unloading run
// on the GUI thread; the getters, the SDK command, the profile operations and
// the relays may come from any thread.
class PluginManager : public PluginManagerInterface, public PluginManagerLinkOwner
{
public:
    PluginManager();
    // Unloads every plug-in and leaves the managers it registered with.
    virtual ~PluginManager();

    PluginManager(const PluginManager&)            = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    std::size_t                 GetPluginCount() override;
    std::string                 GetPluginDescription(unsigned int plugin_idx) override;
    std::string                 GetPluginName(unsigned int plugin_idx) override;
    unsigned int                GetPluginProtocolVersion(unsigned int plugin_idx) override;
    std::string                 GetPluginVersion(unsigned int plugin_idx) override;
    // The registered devices of every enabled, loaded entry, entry by entry.
    std::vector<RGBController*> GetPluginControllers() override;
    void                        LoadPlugins() override;
    void                        UnloadPlugins() override;
    void                        OnProfileAboutToLoad() override;
    void                        LoadProfileData(nlohmann::json profile_data) override;
    nlohmann::json              GetProfileData(std::vector<std::string> plugin_names) override;
    nlohmann::json              GetAllProfileData() override;
    unsigned char*              HandleSDKCommand(unsigned int plugin_idx, unsigned int packet_type, unsigned char* data,
                                                 unsigned int* size) override;

    void ScanAndLoadPlugins();
    void ScanPluginDirectory(const std::filesystem::path& directory, bool is_system);
    void AddPlugin(const std::filesystem::path& path, bool is_system);
    void LoadPlugin(PluginEntry* entry);
    void UnloadPlugin(PluginEntry* entry);
    void EnablePlugin(const std::filesystem::path& path);
    void DisablePlugin(const std::filesystem::path& path);
    void RemovePlugin(const std::filesystem::path& path);

    void SetAddPluginCallback(AddPluginCallback callback, void* arg);
    void SetRemovePluginCallback(RemovePluginCallback callback, void* arg);

    // A copy of the entries, in the order the files were added.
    std::vector<PluginEntry> GetPluginEntries();
    // The user's and the program's plug-in directories.
    std::filesystem::path    UserPluginDirectory();
    std::filesystem::path    SystemPluginDirectory();
    // Replaces the status reader of the ownership check (tests).
    void                     SetStatFunction(PluginStatFunction function);
    // The users and groups the ownership check asks; the system's by default.
    // The database outlives the manager.
    void                     SetAccountDatabase(const AccountDatabase& database);
    // The link for callers on other threads (the network server).
    std::shared_ptr<PluginManagerLink> GetLink() { return link; }

    static void OnProfileManagerUpdate(void* arg, unsigned int update_code);
    static void OnResourceManagerUpdate(void* arg, unsigned int update_code);
    static void OnSettingsManagerUpdate(void* arg, unsigned int update_code);

private:
    // Holds call_mutex shared around a call into plug-in code, unless this
    // thread already does (a relay reached from inside a plug-in call); the
    // outermost one runs the unloads deferred meanwhile.
    class CallGuard;
    // Whether this thread is inside a call into one of this manager's plug-ins.
    bool                    HoldsCalls() const;
    void                    RunDeferredUnloads();

    // Registers (or drops) the three update relays with their managers.
    void                    SetRelays(bool on);
    PluginEntry*            FindEntry(const std::filesystem::path& path);
    // Why the file must not be loaded, or empty when it may be; `resolved`
    // is then the checked file with every link resolved.
    std::string             UnsafeReason(const std::filesystem::path& path, bool is_system,
                                         std::filesystem::path& resolved);
    bool                    RemovePending(const std::string& path);
    bool                    LoadLibrary(PluginEntry* entry);
    // Whether this thread may call into the entry's plug-in: it is enabled and
    // loaded, and its Load has returned unless this thread runs it. Called
    // with the entries locked.
    bool                    Callable(const PluginEntry& entry);
    // The plug-in of an enabled, loaded entry; null otherwise.
    LumivexPluginInterface* ActivePlugin(unsigned int plugin_idx);
    std::vector<LumivexPluginInterface*> ActivePlugins();
    std::vector<std::pair<std::string, LumivexPluginInterface*>> ActivePluginsByName();

    std::vector<PluginEntry> entries;
    AddPluginCallback        add_plugin_callback     = nullptr;
    void*                    add_plugin_callback_arg = nullptr;
    RemovePluginCallback     remove_plugin_callback     = nullptr;
    void*                    remove_plugin_callback_arg = nullptr;
    std::string              plugins_directory = "plugins/";

    // Guards the entries; held only briefly, never around plug-in code.
    std::mutex               entries_mutex;
    // Held shared around calls into plug-in code from any thread, exclusively
    // while a library is unmapped.
    std::shared_mutex        call_mutex;
    PluginStatFunction       stat_function;
    const AccountDatabase*   accounts = &SystemAccounts();
    // The plug-in whose Load runs, and the thread that runs it; guarded by the entries' mutex.
    LumivexPluginInterface*  loading_plugin = nullptr;
    std::thread::id          loading_thread;
    // Service objects of removed entries: their plug-in may still hold them.
    std::vector<LumivexPluginAPI*> retired_apis;
    // Unloads asked for from inside a plug-in call on the GUI thread (a modal
    // dialog's event loop): that thread cannot wait for its own call, so they
    // run when the call returns. Guarded by the entries' mutex.
    std::vector<std::string> deferred_unloads;
    std::thread::id          deferring_thread;
};
