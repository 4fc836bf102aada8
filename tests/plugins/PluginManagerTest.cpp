#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <QPluginLoader>

#include "FakeAccounts.h"
#include "ForkedChild.h"
#include "LogManager.h"
#include "LogRecorder.h"
#include "LoopbackAddress.h"
#include "LoopbackPacketClient.h"
#include "NetworkClient.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "NetworkServices.h"
#include "RGBController.h"
#include "PluginManager.h"
#include "ProfileManager.h"
#include "SettingsManager.h"
#include "TempResourceManager.h"

namespace fs = std::filesystem;
using json   = nlohmann::json;

namespace
{

constexpr const char* GOOD_DESCRIPTION = "A test plug-in with one virtual device";
constexpr const char* INCOMPATIBLE     = "This plugin is not compatible with this version of Lumivex.";

// A resource manager and a plug-in manager on a temporary directory, with the
// test plug-ins copied into its "plugins" directory on demand.
class PluginManagerTest : public ::testing::Test
{
public:
    // A new directory and resource manager; the ones before are dropped.
    void Start(const json& settings = json::object())
    {
        manager.reset();
        resources.reset();
        dir       = std::make_unique<TempConfigDir>();
        resources = MakeTempResourceManager(*dir, settings);
        fs::create_directories(PluginDir());
        fs::permissions(PluginDir(), fs::perms(0755));
    }
    void TearDown() override
    {
        manager.reset();
        resources.reset();
    }

    fs::path PluginDir() { return dir->Path() / "plugins"; }

    // Copies a built test plug-in, mode 0644, to a path under the plug-in directory.
    fs::path Install(const std::string& plugin, const std::string& as = "", fs::perms mode = fs::perms(0644))
    {
        fs::path target = PluginDir() / (as.empty() ? plugin + ".so" : as);
        fs::create_directories(target.parent_path());
        fs::copy_file(fs::path(LUMIVEX_TEST_PLUGIN_DIR) / (plugin + ".so"), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, mode);
        return target;
    }

    // A link in the plug-in directory to a copy of the good plug-in beside it.
    fs::path LinkOutside(fs::perms mode)
    {
        fs::path outside = dir->Path() / "outside.so";
        fs::copy_file(fs::path(LUMIVEX_TEST_PLUGIN_DIR) / "GoodPlugin.so", outside);
        fs::permissions(outside, mode);
        fs::path link = PluginDir() / "GoodPlugin.so";
        fs::create_symlink(outside, link);
        return link;
    }

    PluginManager& Manager()
    {
        manager = std::make_unique<PluginManager>();
        resources->SetPluginManager(manager.get());
        return *manager;
    }

    PluginEntry Entry(std::size_t i) { return manager->GetPluginEntries().at(i); }
    json        Section() { return resources->GetSettingsManager()->GetSettings("Plugins"); }
    json        SavedSection() { return json::parse(*dir->ReadFile(SETTINGS_FILE_NAME)).value("Plugins", json()); }

    std::vector<std::string> DeviceNames()
    {
        std::vector<std::string> names;
        for(RGBController* device : resources->CopyRGBControllers())
        {
            names.push_back(device->GetName());
        }
        return names;
    }

    std::unique_ptr<TempConfigDir>   dir;
    LogRecorder                      log;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<PluginManager>   manager;
};

TEST_F(PluginManagerTest, FirstSightingIsEnabledSavedAndLoaded)
{
    Start();
    Install("GoodPlugin");
    PluginManager& plugins = Manager();
    plugins.ScanAndLoadPlugins();

    ASSERT_EQ(plugins.GetPluginCount(), 1u);
    PluginEntry entry = Entry(0);
    EXPECT_FALSE(entry.incompatible);
    EXPECT_TRUE(entry.enabled);
    EXPECT_NE(entry.plugin, nullptr);
    EXPECT_EQ(entry.api_version, 5);
    EXPECT_EQ(entry.id, QStringLiteral("org.lumivex.tests.sample"));
    EXPECT_EQ(entry.info.URL, "https://127.0.0.1/plugin");

    const json record = {{"name", "Sample Plugin"}, {"description", GOOD_DESCRIPTION}, {"enabled", true}};
    EXPECT_EQ(Section()["plugins"], json::array({record}));
    EXPECT_EQ(SavedSection()["plugins"], json::array({record}));
    EXPECT_TRUE(log.Has(LL_VERBOSE, "[PluginManager] Loaded plugin Sample Plugin"));
    EXPECT_TRUE(log.Has(LL_TRACE, "[PluginManager] Found plugin file GoodPlugin.so"));

    EXPECT_EQ(DeviceNames(), std::vector<std::string>{"Sample Plugin Device"});
    EXPECT_EQ(plugins.GetPluginName(0), "Sample Plugin");
    EXPECT_EQ(plugins.GetPluginDescription(0), GOOD_DESCRIPTION);
    EXPECT_EQ(plugins.GetPluginVersion(0), "1.2.3");
    EXPECT_EQ(plugins.GetPluginProtocolVersion(0), 7u);

    // Profile data goes to and comes from the loaded plug-in by its name.
    EXPECT_EQ(plugins.GetAllProfileData(), json({{"Sample Plugin", {{"saved", "Sample Plugin"}}}}));
    EXPECT_EQ(plugins.GetProfileData({"Sample Plugin"}), plugins.GetAllProfileData());
    EXPECT_TRUE(plugins.GetProfileData({"Another"}).is_null());
    plugins.LoadProfileData({{"Sample Plugin", {{"x", 1}}}, {"Another", 2}});
    EXPECT_TRUE(log.Has(LL_INFO, R"([SamplePlugin] profile data {"x":1})"));

    // A path already known is skipped.
    plugins.AddPlugin(entry.path, false);
    EXPECT_EQ(plugins.GetPluginCount(), 1u);
    EXPECT_TRUE(log.Has(LL_WARNING, "already in list, skipping."));
}

TEST_F(PluginManagerTest, ProfilesCarryTheLoadedPluginsData)
{
    Start();
    Install("GoodPlugin");
    Manager().ScanAndLoadPlugins();
    ProfileManager* profiles = resources->GetProfileManager();
    ASSERT_TRUE(profiles->SaveProfile("Evening"));
    json saved = profiles->ReadProfileJson("Evening");
    EXPECT_EQ(saved["plugins"], json({{"Sample Plugin", {{"saved", "Sample Plugin"}}}}));

    saved["plugins"]["Sample Plugin"] = {{"scene", 2}};
    ASSERT_TRUE(profiles->WriteProfileJson(saved));
    ASSERT_TRUE(profiles->LoadProfile("Evening"));
    EXPECT_TRUE(log.Has(LL_INFO, "[SamplePlugin] profile about to load"));
    EXPECT_TRUE(log.Has(LL_INFO, R"([SamplePlugin] profile data {"scene":2})"));
}

// A plug-in that shows a modal dialog from its profile callback runs the
// event loop inside the call, where the user may switch it off: the unload
// cannot wait for that call and runs when it returns. A hang ends the child.
TEST_F(PluginManagerTest, SwitchedOffInsideItsProfileCallbackUnloadsWhenItReturns)
{
    auto switched_off_inside = [this]() {
        Start();
        struct Dialog
        {
            PluginManager* plugins = nullptr;
            fs::path       path;
            bool           shown   = false;
            bool           loaded  = false;
        } dialog;
        dialog.path    = Install("GoodPlugin");
        dialog.plugins = &Manager();
        dialog.plugins->ScanAndLoadPlugins();
        auto in_dialog = [](void* arg, bool, PLogMessage message) {
            auto* d = static_cast<Dialog*>(arg);
            if(!d->shown && message->buffer.find("[SamplePlugin] profile data") != std::string::npos)
            {
                d->shown = true;
                d->plugins->DisablePlugin(d->path);
                d->loaded = d->plugins->GetPluginEntries().at(0).plugin != nullptr;
            }
        };
        LogManager::Get()->RegisterLogManagerCallback(in_dialog, &dialog);
        dialog.plugins->LoadProfileData({{"Sample Plugin", {{"x", 1}}}});
        LogManager::Get()->UnregisterLogManagerCallback(in_dialog, &dialog);
        // Still loaded inside the call, unloaded after it, and its devices gone.
        return dialog.shown && dialog.loaded && Entry(0).plugin == nullptr && DeviceNames().empty()
            && log.Has(LL_INFO, "[SamplePlugin] unloading, device listed: no");
    };
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer starts no threads in a child forked from threads:
    // here a hang ends at the test's time limit instead.
    EXPECT_TRUE(switched_off_inside());
#else
    ForkedChild child;
    ASSERT_TRUE(child.Start([&](ForkedChild&) { return switched_off_inside(); }));
    EXPECT_TRUE(child.ExitedCleanly(20000));
#endif
}

// A server client thread keeps the manager's adapter it took; once the
// manager has gone, a late call through it finds none.
TEST_F(PluginManagerTest, ServerAdapterFindsNoManagerOnceItWent)
{
    Start();
    Install("GoodPlugin");
    Manager().ScanAndLoadPlugins();
    std::unique_ptr<NetworkPluginHost> host = MakePluginManagerHost(manager.get());
    ASSERT_EQ(host->GetPluginCount(), 1u);
    EXPECT_EQ(host->GetPluginName(0), "Sample Plugin");

    manager.reset();
    EXPECT_EQ(host->GetPluginCount(), 0u);
    EXPECT_EQ(host->GetPluginName(0), "");
    EXPECT_EQ(host->GetPluginProtocolVersion(0), 0u);
    unsigned char              byte = 1;
    std::vector<unsigned char> reply;
    EXPECT_FALSE(host->HandleSDKCommand(0, 1, &byte, 1, reply));
}

TEST_F(PluginManagerTest, DisabledPluginStaysUnloadedUntilEnabled)
{
    Start({{"Plugins", {{"plugins", json::array({{{"name", "Sample Plugin"}, {"description", GOOD_DESCRIPTION}, {"enabled", false}}})}}}});
    fs::path       path    = Install("GoodPlugin");
    PluginManager& plugins = Manager();
    plugins.ScanAndLoadPlugins();

    ASSERT_EQ(plugins.GetPluginCount(), 1u);
    EXPECT_FALSE(Entry(0).incompatible);
    EXPECT_FALSE(Entry(0).enabled);
    EXPECT_EQ(Entry(0).plugin, nullptr);
    EXPECT_EQ(plugins.GetPluginName(0), "");
    EXPECT_EQ(plugins.GetPluginDescription(0), "");
    EXPECT_EQ(plugins.GetPluginVersion(0), "");
    EXPECT_EQ(plugins.GetPluginProtocolVersion(0), 0u);
    EXPECT_TRUE(plugins.GetPluginControllers().empty());
    EXPECT_TRUE(plugins.GetProfileData({"Sample Plugin"}).is_null());
    unsigned char byte = 1;
    unsigned int  size = 1;
    EXPECT_EQ(plugins.HandleSDKCommand(0, 1, &byte, &size), nullptr);
    EXPECT_EQ(Section()["plugins"].size(), 1u);

    plugins.DisablePlugin(path);
    EXPECT_TRUE(log.Has(LL_TRACE, "[PluginManager] Plugin " + path.string() + " was already unloaded"));

    // Every load checks the file again.
    fs::permissions(path, fs::perms(0666));
    plugins.EnablePlugin(path);
    EXPECT_EQ(Entry(0).plugin, nullptr);
    EXPECT_TRUE(log.Has(LL_WARNING, "[PluginManager] Plugin " + path.string() + " is not loaded: the file is writable by group or others"));
    plugins.DisablePlugin(path);
    fs::permissions(path, fs::perms(0644));

    plugins.EnablePlugin(path);
    EXPECT_EQ(DeviceNames(), std::vector<std::string>{"Sample Plugin Device"});
    EXPECT_EQ(plugins.GetPluginName(0), "Sample Plugin");
}

TEST_F(PluginManagerTest, UnloadTakesTheDevicesOffTheListFirst)
{
    Start();
    fs::path       path    = Install("GoodPlugin");
    PluginManager& plugins = Manager();
    plugins.ScanAndLoadPlugins();
    ASSERT_EQ(DeviceNames().size(), 1u);

    plugins.DisablePlugin(path);
    EXPECT_TRUE(log.Has(LL_INFO, "[SamplePlugin] unloading, device listed: no"));
    EXPECT_TRUE(DeviceNames().empty());
    EXPECT_TRUE(log.Has(LL_TRACE, "[PluginManager] Plugin " + path.string() + " successfully unloaded"));
    EXPECT_EQ(Entry(0).plugin, nullptr);

    plugins.EnablePlugin(path);
    EXPECT_EQ(DeviceNames().size(), 1u);
    plugins.RemovePlugin(path);
    EXPECT_EQ(plugins.GetPluginCount(), 0u);
    EXPECT_TRUE(DeviceNames().empty());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(log.Has(LL_TRACE, "[PluginManager] Plugin " + path.string() + " is active, unloading"));
}

TEST_F(PluginManagerTest, FilesThatAreNoUsablePluginAreRefused)
{
    struct Case
    {
        const char* label;
        const char* plugin;
        const char* file;
        bool        entry;          // an incompatible entry is made
        const char* name;
        const char* description;
        int         api_version;
        const char* line;
    };
    const Case cases[] = {
        {"no metadata", "NoMetaPlugin", "NoMetaPlugin.so", false, "", "", 0, "does not have a MetaData field, skipping."},
        {"API version 4", "OldApiPlugin", "OldApiPlugin.so", true, "Old Plugin", INCOMPATIBLE, 4,
         "has an incompatible API version"},
        {"library of another system", "GoodPlugin", "GoodPlugin.dll", true, "Incompatible Plugin", INCOMPATIBLE, 0,
         "cannot be loaded: only .so libraries load on this system"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Start();
        fs::path target = Install(c.plugin, c.file);
        log.Clear();
        PluginManager& plugins = Manager();
        plugins.ScanAndLoadPlugins();

        EXPECT_TRUE(log.Has(LL_WARNING, std::string("[PluginManager] Plugin ") + target.string() + " " + c.line));
        ASSERT_EQ(plugins.GetPluginCount(), c.entry ? 1u : 0u);
        if(c.entry)
        {
            PluginEntry entry = Entry(0);
            EXPECT_TRUE(entry.incompatible);
            EXPECT_FALSE(entry.enabled);
            EXPECT_EQ(entry.plugin, nullptr);
            EXPECT_EQ(entry.info.Name, c.name);
            EXPECT_EQ(entry.info.Description, c.description);
            EXPECT_EQ(entry.api_version, c.api_version);
        }
        EXPECT_TRUE(Section().is_null());
    }
}

TEST_F(PluginManagerTest, SecondPluginWithAnIdInUseStaysUnloaded)
{
    Start();
    Install("TwinAPlugin");
    Install("TwinBPlugin");
    PluginManager& plugins = Manager();
    plugins.ScanAndLoadPlugins();

    ASSERT_EQ(plugins.GetPluginCount(), 2u);
    EXPECT_FALSE(Entry(0).incompatible);
    EXPECT_TRUE(Entry(1).incompatible);
    EXPECT_EQ(Entry(1).info.Description,
              "This plugin has a duplicate ID as an already loaded plugin and cannot be loaded.");
    EXPECT_TRUE(log.Has(LL_WARNING, "[PluginManager] Plugin ID org.lumivex.tests.twin already in list."));
    EXPECT_EQ(DeviceNames(), std::vector<std::string>{"Twin A Device"});
}

TEST_F(PluginManagerTest, ScanSkipsVersionedNamesAndDeletesRemovedFiles)
{
    Start();
    fs::path removed = Install("GoodPlugin");
    resources->GetSettingsManager()->SetSettings(
        "Plugins", {{"plugins_remove", json::array({removed.string(), "/elsewhere/Other.so"})}});
    Install("TwinAPlugin", "TwinAPlugin.so.1");
    PluginManager& plugins = Manager();
    plugins.ScanAndLoadPlugins();

    EXPECT_FALSE(fs::exists(removed));
    EXPECT_EQ(plugins.GetPluginCount(), 0u);
    EXPECT_EQ(Section()["plugins_remove"], json::array({"/elsewhere/Other.so"}));
    EXPECT_EQ(SavedSection()["plugins_remove"], json::array({"/elsewhere/Other.so"}));
    EXPECT_TRUE(log.Has(LL_WARNING, "[PluginManager] Checking remove 0, \"" + removed.string() + "\""));
    EXPECT_TRUE(log.Has(LL_WARNING, "[PluginManager] Plugin " + removed.string() + " does not have a MetaData field, skipping."));
    EXPECT_FALSE(log.Has(LL_TRACE, "TwinAPlugin.so.1"));
}

TEST_F(PluginManagerTest, FilesOthersCanChangeAreNeverLoaded)
{
    const uid_t other = geteuid() == 4242 ? 4243 : 4242;
    struct Case
    {
        const char* label;
        std::function<fs::path(PluginManagerTest&)> place;
        uid_t       file_owner;   // what the stat seam reports for the file
        const char* reason;
    };
    const Case cases[] = {
        {"file mode 0666", [](PluginManagerTest& t) { return t.Install("GoodPlugin", "", fs::perms(0666)); }, 0,
         "the file is writable by group or others"},
        {"directory mode 0777",
         [](PluginManagerTest& t) {
             fs::path file = t.Install("GoodPlugin", "open/GoodPlugin.so");
             fs::permissions(file.parent_path(), fs::perms(0777));
             return file;
         },
         0, "the directory "},
        {"link to a writable file", [](PluginManagerTest& t) { return t.LinkOutside(fs::perms(0666)); }, 0,
         "the file is writable by group or others"},
        {"link out of the plug-in tree", [](PluginManagerTest& t) { return t.LinkOutside(fs::perms(0644)); }, 0,
         "the file links outside the plugin directory"},
        {"link into a directory others can change",
         [](PluginManagerTest& t) {
             fs::path real = t.Install("GoodPlugin", "open/real.bin");
             fs::permissions(real.parent_path(), fs::perms(0777));
             fs::path link = t.PluginDir() / "GoodPlugin.so";
             fs::create_symlink(real, link);
             return link;
         },
         0, "the directory "},
        {"file of another owner", [](PluginManagerTest& t) { return t.Install("GoodPlugin"); }, other,
         "the file belongs to another user"},
        {"root directory group-writable",
         [](PluginManagerTest& t) {
             fs::path file = t.Install("GoodPlugin");
             fs::permissions(t.PluginDir(), fs::perms(0775));
             return file;
         },
         0, "the directory " },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Start();
        fs::path       path    = c.place(*this);
        PluginManager& plugins = Manager();
        // The files' group holds another user too.
        static const FakeAccounts shared = FakeAccounts::Shared(geteuid(), getegid());
        plugins.SetAccountDatabase(shared);
        if(c.file_owner != 0)
        {
            std::string file = fs::canonical(path).string();
            plugins.SetStatFunction([file, owner = c.file_owner](const std::string& p, struct stat* out) {
                int result = ::stat(p.c_str(), out);
                if(p == file)
                {
                    out->st_uid = owner;
                }
                return result;
            });
        }
        log.Clear();
        plugins.ScanAndLoadPlugins();

        ASSERT_EQ(plugins.GetPluginCount(), 1u);
        PluginEntry entry = Entry(0);
        EXPECT_TRUE(entry.incompatible);
        EXPECT_EQ(entry.plugin, nullptr);
        EXPECT_NE(entry.info.Description.find(c.reason), std::string::npos) << entry.info.Description;
        EXPECT_EQ(log.Count(LL_WARNING, "[PluginManager] Plugin " + path.string() + " is not loaded: " + c.reason), 1u);
        EXPECT_TRUE(DeviceNames().empty());
        EXPECT_TRUE(Section().is_null());
        // The library was never mapped.
        EXPECT_FALSE(QPluginLoader(QString::fromStdString(path.string())).isLoaded());
    }
}

std::vector<NetPluginListEntry> ParsePluginList(const std::vector<unsigned char>& payload)
{
    return ParseListPayload<NetPluginListEntry>(payload.data(), static_cast<uint32_t>(payload.size()),
                                                [](NetPayloadReader& r, NetPluginListEntry& e) {
                                                    auto name = r.CountedText(), description = r.CountedText();
                                                    auto version = r.CountedText();
                                                    auto index = r.U32(), protocol = r.U32();
                                                    if(!r.Ok())
                                                    {
                                                        return false;
                                                    }
                                                    e = {*name, *description, *version, *index, *protocol};
                                                    return true;
                                                });
}

TEST_F(PluginManagerTest, ServerListsThePluginPassesItsCommandsAndServesItsDevice)
{
    Start({{"Server", {{"all_controllers", true}}}});
    Install("GoodPlugin");
    PluginManager& plugins = Manager();
    plugins.ScanAndLoadPlugins();
    const std::string host = LoopbackAddress();
    resources->SetServerHost(host);
    // A port of its own: another program may serve on the default one.
    resources->SetServerPort(FreeTcpPort(host));
    resources->Initialize(false, false, true, false, false);
    NetworkServer* server = resources->GetServer();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return server->GetListening(); }));

    {
        LoopbackPacketClient peer(server->GetBoundPort(), host);
        ASSERT_TRUE(peer.Connected());
        peer.Handshake();
        peer.Send(0, NetPacketId::RequestPluginList);
        auto list = peer.ReadUntil(NetPacketId::RequestPluginList);
        ASSERT_TRUE(list.has_value());
        std::vector<NetPluginListEntry> entries = ParsePluginList(list->payload);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "Sample Plugin");
        EXPECT_EQ(entries[0].description, GOOD_DESCRIPTION);
        EXPECT_EQ(entries[0].version, "1.2.3");
        EXPECT_EQ(entries[0].index, 0u);
        EXPECT_EQ(entries[0].protocol_version, 7u);

        // A reply longer than a packet is dropped; the next one still comes.
        peer.Send(0, NetPacketId::PluginSpecific, {2, 0, 0, 0, 0x0A});
        peer.Send(0, NetPacketId::PluginSpecific, {1, 0, 0, 0, 0x0A, 0x0B, 0x0C});
        auto reply = peer.ReadUntil(NetPacketId::PluginSpecific);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->payload, (std::vector<unsigned char>{1, 0, 0, 0, 0xEE, 0x0C, 0x0B, 0x0A}));
    }

    NetworkClient client;
    client.SetIP(host);
    client.SetPort(server->GetBoundPort());
    client.StartClient();
    ASSERT_TRUE(WaitUntil([&] { return client.GetFullyInitialized() && client.GetControllers().size() == 1; }));
    EXPECT_EQ(client.GetControllers()[0]->GetName(), "Sample Plugin Device");
    EXPECT_EQ(client.GetControllers()[0]->GetLEDCount(), 3u);
    client.StopClient();
}

}
