#include "Backstop.h"
#include "ResourceManager.h"

#include "DetectionFixture.h"
#include "DetectionManager.h"
#include "FakeHidapi.h"
#include "FakeNetworkClient.h"
#include "FakeNetworkServices.h"
#include "FakeRGBController.h"
#include "LocalClientResources.h"
#include "LogRecorder.h"
#include "LoopbackAddress.h"
#include "LoopbackPacketClient.h"
#include "NetworkServer.h"
#include "PluginManager.h"
#include "ServerRequests.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "ThreadStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

using json   = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
const json SERVER_DEFAULTS = {
    {"all_controllers", false}, {"default_host", "127.0.0.1"}, {"default_port", 6742}, {"legacy_workaround", false}};

class FakePluginManager : public PluginManager
{
public:
    std::vector<RGBController*> GetPluginControllers() override { return controllers; }
    std::vector<RGBController*> controllers;
};

std::vector<std::string> Names(const std::vector<RGBController*>& list)
{
    std::vector<std::string> names;
    for(RGBController* c : list)
    {
        names.push_back(c->GetName());
    }
    return names;
}

json ReadJson(const TempConfigDir& dir, const std::string& name)
{
    std::optional<std::string> text = dir.ReadFile(name);
    return text ? json::parse(*text) : json();
}
}

// A detection manager and a resource manager of the test's own, in a fresh directory.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        dm = std::make_unique<DetectionManager>();
    }

    void TearDown() override
    {
        if(rm)
        {
            rm->WaitForDetection();
        }
        rm.reset();
        dm.reset();
        FakeHid::Reset();
    }

    ResourceManager& Make(ResourceManagerOptions options = {})
    {
        if(options.configuration_directory.empty() && !options.environment)
        {
            options.configuration_directory = config.Path();
        }
        if(!options.loopback_listener_uid)
        {
            options.loopback_listener_uid = [](uint16_t) { return std::optional<uid_t>(); };
        }
        rm = std::make_unique<ResourceManager>(std::move(options));
        rm->RegisterResourceManagerCallback(DetectionCodeRecorder::Callback, &codes);
        return *rm;
    }

    TempConfigDir                     config;
    std::unique_ptr<DetectionManager> dm;
    std::unique_ptr<ResourceManager>  rm;
    DetectionCodeRecorder             codes;
};

TEST_F(ResourceManagerTest, FirstStartBesideTheExecutableWritesServerDefaults)
{
    fs::create_directories(config.File("bin"));
    ConfigDirectory::Environment env{config.File("bin"), config.File("xdg").string(), ""};

    ResourceManager& resources = Make({.environment = env});

    EXPECT_EQ(resources.GetConfigurationDirectory(), config.File("bin") / "config");
    // The profile store adds its own section's defaults beside it.
    EXPECT_EQ(ReadJson(config, "bin/config/Lumivex.json")["Server"], SERVER_DEFAULTS);
}

TEST_F(ResourceManagerTest, OlderUserSettingsAreCopiedOnceIntoAPortableDirectory)
{
    fs::create_directories(config.File("bin"));
    const json older = {{"General", {{"marker", 1}}}, {"Server", SERVER_DEFAULTS}};
    config.WriteFile("xdg/Lumivex/Lumivex.json", older.dump());
    ConfigDirectory::Environment env{config.File("bin"), config.File("xdg").string(), ""};

    {
        ResourceManager& resources = Make({.environment = env});
        EXPECT_EQ(resources.GetSettingsManager()->GetSettings("General"), older["General"]);
    }
    rm.reset();

    // A second start keeps what the portable directory has by then.
    config.WriteFile("bin/config/Lumivex.json", json({{"Server", SERVER_DEFAULTS}}).dump());
    ResourceManager& again = Make({.environment = env});
    EXPECT_TRUE(again.GetSettingsManager()->GetSettings("General").is_null());
    EXPECT_EQ(ReadJson(config, "xdg/Lumivex/Lumivex.json"), older);
}

TEST_F(ResourceManagerTest, OlderUserSettingsAreNotCopiedThroughALinkOutOfThePortableDirectory)
{
    fs::create_directories(config.File("bin/config"));
    config.WriteFile("xdg/Lumivex/Lumivex.json", json({{"General", {{"marker", 1}}}}).dump());
    fs::create_symlink("../../outside.json", config.File("bin/config/Lumivex.json"));
    ConfigDirectory::Environment env{config.File("bin"), config.File("xdg").string(), ""};

    Make({.environment = env});
    EXPECT_FALSE(config.Exists("outside.json"));
    EXPECT_TRUE(fs::is_symlink(config.File("bin/config/Lumivex.json")));
}

TEST_F(ResourceManagerTest, ServerDefaultsFillOnlyWhatIsMissing)
{
    struct Case
    {
        const char*                label;
        std::optional<std::string> file;
        json                       expected;   // null: the section is left as it was
    };
    const std::string complete = R"({"Server":{"all_controllers":true,"default_host":"0.0.0.0","default_port":1,)"
                                 R"("legacy_workaround":true}})";
    json partial_expected      = {{"Server", SERVER_DEFAULTS}};
    partial_expected["Server"]["default_port"] = 7000;
    const Case cases[] = {
        {"no file", std::nullopt, {{"Server", SERVER_DEFAULTS}}},
        {"one key set", R"({"Server":{"default_port":7000}})", partial_expected},
        {"complete section", complete, json()},
    };
    for(const Case& c : cases)
    {
        TempConfigDir dir;
        if(c.file)
        {
            dir.WriteFile("Lumivex.json", *c.file);
        }
        rm = std::make_unique<ResourceManager>(ResourceManagerOptions{.configuration_directory = dir.Path()});
        const json server = ReadJson(dir, "Lumivex.json")["Server"];
        if(c.expected.is_null())
        {
            EXPECT_EQ(server, json::parse(*c.file)["Server"]) << c.label;
        }
        else
        {
            EXPECT_EQ(server, c.expected["Server"]) << c.label;
        }
        rm.reset();
    }
}

TEST_F(ResourceManagerTest, RegistersTheCoreSchemasAndReadsGeneralAndClientWithoutOne)
{
    config.WriteFile("Lumivex.json", R"({"General":{"low_priority":false},"Client":{"clients":[]}})");
    SettingsManager* settings = Make().GetSettingsManager();
    const json       schema   = settings->GetSettingsSchema("");

    json detectors = schema["Detectors"];
    EXPECT_EQ(detectors["title"], "Detection");
    EXPECT_EQ(detectors["ignore_filter"], true);
    EXPECT_EQ(detectors["properties"]["initial_detection_delay_ms"]["minimum"], 0);
    EXPECT_FALSE(detectors["properties"]["hid_safe_mode"].contains("default"));

    json log = schema["LogManager"];
    EXPECT_EQ(log["title"], "Log Manager");
    EXPECT_EQ(log["local_only"], false);
    EXPECT_EQ(log["properties"]["loglevel"]["default"], 3);
    EXPECT_EQ(log["properties"]["dialog_no_show_hashes"]["visible"], false);

    json server = schema["Server"];
    EXPECT_EQ(server["title"], "Server");
    EXPECT_EQ(server["local_only"], true);
    EXPECT_EQ(server["properties"]["default_port"]["maximum"], 65535);
    EXPECT_EQ(server["properties"]["default_host"]["default"], "127.0.0.1");

    // "General" and "Client" are read as they are, with no schema of their own.
    EXPECT_FALSE(schema.contains("General"));
    EXPECT_FALSE(schema.contains("Client"));
    EXPECT_EQ(settings->GetSettings("General")["low_priority"], false);
}

TEST_F(ResourceManagerTest, DeviceListHoldsDetectedThenPluginThenEachClientsProxies)
{
    ResourceManager& resources = Make();
    dm->RegisterRGBController(new CountedController("local 1"), "");
    dm->RegisterRGBController(new CountedController("local 2"), "");

    CountedController plugin_device("plugin 1");
    FakePluginManager plugins;
    plugins.controllers = {&plugin_device};
    resources.SetPluginManager(&plugins);

    FakeNetworkClient* first  = new FakeNetworkClient();
    FakeNetworkClient* second = new FakeNetworkClient();
    first->AddProxy(new CountedController("first A"));
    first->AddProxy(new CountedController("first B"));
    second->AddProxy(new CountedController("second A"));
    resources.RegisterNetworkClient(first);
    resources.RegisterNetworkClient(second);

    codes.Clear();
    resources.UpdateDeviceList();

    const std::vector<std::string> expected = {"local 1", "local 2", "plugin 1", "first A", "first B", "second A"};
    EXPECT_EQ(Names(resources.GetRGBControllers()), expected);
    EXPECT_EQ(Names(resources.GetPublishedRGBControllers()), expected);
    EXPECT_EQ(codes.Codes(), std::vector<unsigned int>{RESOURCE_UPDATE_DEVICE_LIST_UPDATED});
    resources.SetPluginManager(nullptr);
}

TEST_F(ResourceManagerTest, ReadersNeverSeeAHalfBuiltList)
{
    ResourceManager& resources = Make();
    constexpr size_t DEVICES   = 64;
    for(size_t i = 0; i < DEVICES; i++)
    {
        dm->RegisterRGBController(new CountedController("device " + std::to_string(i)), "");
    }
    resources.UpdateDeviceList();

    std::atomic<bool>   done{false};
    std::atomic<size_t> bad_sizes{0};
    std::thread         reader([&] {
        while(!done)
        {
            size_t n = resources.CopyRGBControllers().size();
            bad_sizes += (n != DEVICES);
        }
    });
    for(int i = 0; i < 300; i++)
    {
        resources.UpdateDeviceList();
    }
    done = true;
    reader.join();
    EXPECT_EQ(bad_sizes.load(), 0u);
}

static void Record(void* arg, unsigned int code)
{
    static_cast<std::vector<std::pair<int, unsigned int>>*>(arg)->push_back({0, code});
}

TEST_F(ResourceManagerTest, CallbacksAreKeptOncePerPairAndCalledInOrder)
{
    ResourceManager&                         resources = Make();
    std::vector<std::pair<int, unsigned int>> a, b;

    resources.RegisterResourceManagerCallback(Record, &a);
    resources.RegisterResourceManagerCallback(Record, &a);   // the same pair: skipped
    resources.RegisterResourceManagerCallback(Record, &b);   // same function, other argument: kept
    resources.SignalResourceManagerUpdate(RESOURCE_UPDATE_CLIENT_INFO_CHANGED);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 1u);

    resources.UnregisterResourceManagerCallback(Record, &a);
    resources.UnregisterResourceManagerCallback(Record, &a);   // not registered any more: harmless
    resources.SignalResourceManagerUpdate(RESOURCE_UPDATE_I2C_BUSES_CHANGED);
    EXPECT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1].second, RESOURCE_UPDATE_I2C_BUSES_CHANGED);
}

TEST_F(ResourceManagerTest, LocalServerIsTrustedOnlyWhenItsListenerBelongsToRootOrUs)
{
    struct Case
    {
        const char*          label;
        std::optional<uid_t> owner;
        bool                 client_mode;
    };
    // 0 is root, which is trusted even when the tests do not run as root.
    const uid_t other   = geteuid() == 12345 ? 12346 : 12345;
    const Case  cases[] = {
        {"no listener", std::nullopt, false},
        {"listener of another user", other, false},
        {"listener of root", 0, true},
        {"listener of this user", geteuid(), true},
    };
    for(const Case& c : cases)
    {
        TempConfigDir         dir;
        std::vector<uint16_t> asked_ports;
        int                   clients_made = 0;
        ResourceManagerOptions options;
        options.configuration_directory = dir.Path();
        options.loopback_listener_uid   = [&](uint16_t port) {
            asked_ports.push_back(port);
            return c.owner;
        };
        options.make_local_client = [&] {
            clients_made++;
            FakeNetworkClient* client = new FakeNetworkClient();
            client->connected         = true;
            client->privileged        = true;
            return client;
        };
        rm = std::make_unique<ResourceManager>(std::move(options));

        rm->Initialize(true, true, false, false, false);

        EXPECT_EQ(asked_ports, std::vector<uint16_t>{6742}) << c.label;
        EXPECT_EQ(clients_made, c.client_mode ? 1 : 0) << c.label;
        EXPECT_EQ(rm->IsLocalClient(), c.client_mode) << c.label;
        EXPECT_EQ(rm->GetLocalClient() != nullptr, c.client_mode) << c.label;
        // Refused: the program detects by itself.
        EXPECT_EQ(rm->GetDetectionEnabled(), !c.client_mode) << c.label;
        rm->WaitForDetection();
        rm.reset();
    }
}

// A program that is to serve devices itself never becomes the client of
// another: only one that may connect and starts no server looks for a local
// server, and only then detection is switched off.
TEST_F(ResourceManagerTest, OnlyAProgramThatStartsNoServerLooksForALocalServer)
{
    struct Case
    {
        bool try_connect, start_server, client_mode;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "try_connect " << c.try_connect << ", server " << c.start_server);
        TempConfigDir          dir;
        int                    probes = 0;
        ResourceManagerOptions options;
        options.configuration_directory = dir.Path();
        options.loopback_listener_uid   = [&](uint16_t) {
            probes++;
            return std::optional<uid_t>(geteuid());
        };
        options.make_local_client = [] {
            FakeNetworkClient* client = new FakeNetworkClient();
            client->connected         = true;
            client->privileged        = true;
            return client;
        };
        rm = std::make_unique<ResourceManager>(std::move(options));
        rm->SetServerHost(LoopbackAddress());
        rm->SetServerPort(6742);

        rm->Initialize(c.try_connect, true, c.start_server, false, false);

        EXPECT_EQ(probes, c.client_mode ? 1 : 0);
        EXPECT_EQ(rm->IsLocalClient(), c.client_mode);
        EXPECT_EQ(rm->GetDetectionEnabled(), !c.client_mode);
        EXPECT_EQ(rm->GetServer() != nullptr, c.start_server);
        rm->WaitForDetection();
        rm.reset();
    }
}

// The real client gives up its grant with its connection: client mode ends
// with it, and the server counts as lost until the client reaches it again.
TEST_F(ResourceManagerTest, ClientModeEndsWhenTheLocalServerGoesAway)
{
    SettingsManager      settings;
    FakeResourceServices services;
    NetworkServer        server;
    server.SetResourceServices(&services);
    server.SetSettingsManager(&settings);
    server.SetHost("127.0.0.1");
    server.SetPort(0);
    server.StartServer();
    ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));

    ResourceManagerOptions options;
    options.loopback_listener_uid = [](uint16_t) { return std::optional<uid_t>(geteuid()); };
    options.make_local_client     = [&] {
        auto* client = new NetworkClient();
        client->SetIP("127.0.0.1");
        client->SetPort(server.GetBoundPort());
        return client;
    };
    ResourceManager& made = Make(std::move(options));
    made.Initialize(true, true, false, false, false);
    ASSERT_TRUE(WaitUntil([&] { return made.IsLocalClient(); }));
    EXPECT_FALSE(made.IsLocalServerLost());

    server.StopServer();
    EXPECT_TRUE(WaitUntil([&] { return !made.IsLocalClient(); }));
    EXPECT_TRUE(WaitUntil([&] { return made.IsLocalServerLost(); }));

    server.SetPort(server.GetBoundPort());
    server.StartServer();
    ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));
    EXPECT_TRUE(WaitUntil([&] { return !made.IsLocalServerLost(); }));
}

TEST_F(ResourceManagerTest, SettingsGoToTheLocalServerOnlyWhenPrivilegedAndOffered)
{
    struct Case
    {
        const char* label;
        bool        privileged;
        uint32_t    server_flags;
        bool        forwarded;
    };
    const Case cases[] = {
        {"privileged, settings offered", true, NET_SERVER_FLAG_SETTINGS, true},
        {"privileged, settings not offered", true, NET_SERVER_FLAG_LOG_MANAGER, false},
        {"not privileged", false, NET_SERVER_FLAG_SETTINGS, false},
    };
    for(const Case& c : cases)
    {
        TempConfigDir          dir;
        FakeNetworkClient*     local = nullptr;
        ResourceManagerOptions options;
        options.configuration_directory = dir.Path();
        options.loopback_listener_uid   = [](uint16_t) { return std::optional<uid_t>(geteuid()); };
        options.make_local_client       = [&] {
            local               = new FakeNetworkClient();
            local->connected    = true;
            local->privileged   = c.privileged;
            local->server_flags = c.server_flags;
            return local;
        };
        rm = std::make_unique<ResourceManager>(std::move(options));
        rm->Initialize(true, true, false, false, false);
        ASSERT_NE(local, nullptr) << c.label;

        local->settings_requests = 0;
        rm->GetSettingsManager()->GetSettings("LogManager");
        EXPECT_EQ(local->settings_requests.load(), c.forwarded ? 1 : 0) << c.label;
        // "Server" is local-only whatever the server offers.
        rm->GetSettingsManager()->GetSettings("Server");
        EXPECT_EQ(local->settings_requests.load(), c.forwarded ? 1 : 0) << c.label;
        rm.reset();
    }
}

TEST_F(ResourceManagerTest, DetectionStartAndCompleteAreRelayed)
{
    dm->RegisterDeviceDetector("Test Detector", [] { return DetectedControllers{new CountedController("found")}; }, true);
    ResourceManager& resources = Make();

    resources.Initialize(false, true, false, false, false);
    ASSERT_TRUE(codes.WaitFor(RESOURCE_UPDATE_DETECTION_COMPLETE, 1));
    resources.WaitForDetection();

    std::vector<unsigned int> seen = codes.Codes();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), RESOURCE_UPDATE_DETECTION_STARTED);
    EXPECT_EQ(seen.back(), RESOURCE_UPDATE_DETECTION_COMPLETE);
    EXPECT_GE(codes.Count(RESOURCE_UPDATE_DETECTION_PROGRESS), 1u);
    EXPECT_EQ(Names(resources.GetRGBControllers()), std::vector<std::string>{"found"});
    EXPECT_EQ(resources.GetDetectionPercent(), 100);
}

// What each detection code and each client code becomes, whole.
TEST_F(ResourceManagerTest, DetectionAndClientCodesBecomeResourceCodes)
{
    using Codes                    = std::vector<unsigned int>;
    ResourceManager&   resources = Make();
    FakeNetworkClient* client    = new FakeNetworkClient();
    resources.RegisterNetworkClient(client);

    const std::pair<unsigned int, Codes> detection[] = {
        {0, {4}}, {1, {5}}, {2, {5}}, {3, {5}}, {4, {0}}, {5, {1}}, {6, {2}}, {7, {}},
    };
    for(const auto& [code, expected] : detection)
    {
        codes.Clear();
        ResourceManager::DetectionCallback(&resources, code);
        EXPECT_EQ(codes.Codes(), expected) << "detection code " << code;
    }
    const std::pair<unsigned int, Codes> from_client[] = {
        {0, {}}, {1, {}}, {2, {3}}, {3, {3}}, {4, {}}, {5, {}}, {6, {3, 5}},
        {7, {0}}, {8, {1}}, {9, {2}}, {12, {}}, {13, {}},
    };
    for(const auto& [code, expected] : from_client)
    {
        codes.Clear();
        client->Signal(code);
        EXPECT_EQ(codes.Codes(), expected) << "client code " << code;
    }
}

TEST_F(ResourceManagerTest, DisconnectedProxiesAreDeletedOnlyAfterTheListDroppedThem)
{
    ResourceManager&   resources = Make();
    std::atomic<int>   proxies_deleted{0}, clients_deleted{0};
    FakeNetworkClient* client = new FakeNetworkClient(&clients_deleted);
    client->AddProxy(new CountedController("remote", &proxies_deleted));
    resources.RegisterNetworkClient(client);
    resources.UpdateDeviceList();
    ASSERT_EQ(resources.GetRGBControllers().size(), 1u);

    int deleted_at_complete = -1;
    codes.on_code           = [&](unsigned int code) {
        if(code == RESOURCE_UPDATE_DETECTION_COMPLETE)
        {
            deleted_at_complete = proxies_deleted;
        }
    };
    codes.Clear();
    client->Disconnect();
    ASSERT_TRUE(codes.WaitFor(RESOURCE_UPDATE_DETECTION_COMPLETE, 1));
    for(int i = 0; i < BACKSTOP_MS && proxies_deleted == 0; i++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    EXPECT_EQ(codes.Codes(), (std::vector<unsigned int>{RESOURCE_UPDATE_CLIENT_INFO_CHANGED, RESOURCE_UPDATE_DETECTION_STARTED,
                                                        RESOURCE_UPDATE_DEVICE_LIST_UPDATED,
                                                        RESOURCE_UPDATE_DETECTION_COMPLETE}));
    EXPECT_EQ(deleted_at_complete, 0);
    EXPECT_EQ(proxies_deleted.load(), 1);
    EXPECT_TRUE(resources.CopyRGBControllers().empty());

    // Dropped twice before the worker runs: stopped and deleted once.
    codes.on_code = nullptr;
    codes.Clear();
    resources.UnregisterNetworkClient(client);
    resources.UnregisterNetworkClient(client);
    ASSERT_TRUE(codes.WaitFor(RESOURCE_UPDATE_DETECTION_COMPLETE, 1));
    for(int i = 0; i < BACKSTOP_MS && clients_deleted == 0; i++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(clients_deleted.load(), 1);
    EXPECT_TRUE(resources.GetClients().empty());
}

// A drop request that comes after the worker freed the client (its own
// disconnect and the owner both dropped it) is still queued when the manager
// goes: the freed client is not touched again.
// A client queued for removal is not visited, even while it is still listed.
TEST_F(ResourceManagerTest, VisitsOnlyClientsNotQueuedForRemoval)
{
    ResourceManager&   resources = Make();
    std::atomic<int>   deleted{0};
    FakeNetworkClient* first  = new FakeNetworkClient(&deleted);
    FakeNetworkClient* second = new FakeNetworkClient(&deleted);
    FakeNetworkClient* third  = new FakeNetworkClient(&deleted);
    for(FakeNetworkClient* client : {first, second, third})
    {
        resources.RegisterNetworkClient(client);
    }

    // The worker is held once it has dropped the first client.
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    held = false, released = false;
    codes.on_code = [&](unsigned int code) {
        std::unique_lock<std::mutex> lock(mutex);
        if(code == RESOURCE_UPDATE_DETECTION_STARTED && !held)
        {
            held = true;
            cv.notify_all();
            cv.wait_for(lock, BACKSTOP, [&] { return released; });
        }
    };
    resources.UnregisterNetworkClient(first);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, BACKSTOP, [&] { return held; }));
    }
    resources.UnregisterNetworkClient(second);

    std::vector<NetworkClient*> seen;
    resources.VisitClients([&](NetworkClient* client) { seen.push_back(client); });
    EXPECT_EQ(seen, (std::vector<NetworkClient*>{third}));
    int ran = 0;
    EXPECT_FALSE(resources.WithClient(first, [&](NetworkClient*) { ran++; })) << "removed";
    EXPECT_FALSE(resources.WithClient(second, [&](NetworkClient*) { ran++; })) << "queued";
    EXPECT_TRUE(resources.WithClient(third, [&](NetworkClient*) { ran++; }));
    EXPECT_EQ(ran, 1);

    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    }
    EXPECT_TRUE(codes.WaitFor(RESOURCE_UPDATE_DETECTION_COMPLETE, 2));
    for(int i = 0; i < BACKSTOP_MS && deleted < 2; i++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(deleted.load(), 2);
    codes.on_code = nullptr;
}

TEST_F(ResourceManagerTest, ADropQueuedForAFreedClientIsIgnoredAtShutdown)
{
    ResourceManager&   resources = Make();
    std::atomic<int>   clients_deleted{0};
    FakeNetworkClient* client = new FakeNetworkClient(&clients_deleted);
    resources.RegisterNetworkClient(client);
    resources.UnregisterNetworkClient(client);
    for(int i = 0; i < BACKSTOP_MS && clients_deleted == 0; i++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(clients_deleted.load(), 1);

    resources.UnregisterNetworkClient(client);
    rm.reset();
    EXPECT_EQ(clients_deleted.load(), 1);
}

TEST_F(ResourceManagerTest, RescanGoesToTheOnlyClientWhenDetectionIsOff)
{
    ResourceManager& resources = Make();
    resources.Initialize(false, false, false, false, false);

    FakeNetworkClient* first = new FakeNetworkClient();
    resources.RegisterNetworkClient(first);
    resources.RescanDevices();
    EXPECT_EQ(first->rescan_requests.load(), 1);

    FakeNetworkClient* second = new FakeNetworkClient();
    resources.RegisterNetworkClient(second);
    resources.RescanDevices();
    EXPECT_EQ(first->rescan_requests.load(), 1);
    EXPECT_EQ(second->rescan_requests.load(), 0);
}

TEST_F(ResourceManagerTest, ServerServesTheMergedListOnlyWhenAllControllersIsTrue)
{
    struct Case
    {
        const char*         label;
        std::optional<bool> all_controllers;   // empty: the key is absent
        size_t              served;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 1},
        {"false", false, 1},
        {"true", true, 3},
    };
    dm->RegisterRGBController(new CountedController("local"), "");
    CountedController plugin_device("plugin");
    FakePluginManager plugins;
    plugins.controllers = {&plugin_device};
    for(const Case& c : cases)
    {
        TempConfigDir    dir;
        ResourceManager& resources = Make({.configuration_directory = dir.Path()});
        json             section   = {{"default_host", "127.0.0.1"}, {"default_port", 6742}, {"legacy_workaround", false}};
        if(c.all_controllers)
        {
            section["all_controllers"] = *c.all_controllers;
        }
        resources.GetSettingsManager()->SetSettings("Server", section, false);
        ASSERT_EQ(resources.GetSettingsManager()->GetSettings("Server").contains("all_controllers"),
                  c.all_controllers.has_value())
            << c.label;
        resources.SetPluginManager(&plugins);
        FakeNetworkClient* client = new FakeNetworkClient();
        client->AddProxy(new CountedController("proxy"));
        resources.RegisterNetworkClient(client);
        resources.UpdateDeviceList();
        ASSERT_EQ(resources.GetRGBControllers().size(), 3u) << c.label;

        // Both when the server is made and when the list is rebuilt.
        resources.CreateServer();
        ASSERT_NE(resources.GetServer(), nullptr) << c.label;
        EXPECT_EQ(resources.GetServer()->GetControllerIds().size(), c.served) << c.label << ": created";
        resources.UpdateDeviceList();
        EXPECT_EQ(resources.GetServer()->GetControllerIds().size(), c.served) << c.label << ": rebuilt";
        resources.SetPluginManager(nullptr);
        rm.reset();
    }
}

// A rebuild changes the merged list before the served one: while a request
// holds the server's list, a device a rescan drops is already out of the list
// a configuration save reads, so that save never reads it after the rescan
// has deleted it.
TEST_F(ResourceManagerTest, ARebuildDropsADeviceFromTheMergedListBeforeTheServerDoes)
{
    ResourceManager& resources = Make();
    std::atomic<int> deleted{0};
    auto*            device    = new CountedController("going", &deleted);
    device->AddZone("Strip", 3);
    device->flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME;
    dm->RegisterDetectionCallback(ResourceManager::DetectionCallback, &resources);
    dm->RegisterRGBController(device, "");
    resources.CreateServer();
    NetworkServer* server = resources.GetServer();
    ASSERT_TRUE(ServeOnLoopback(*server, {device}));
    LoopbackPacketClient client(server->GetBoundPort());
    client.Handshake(6, NetClientFlags::Default);
    device->BlockNext("ConfigureDevice");
    client.Send(0, NetPacketId::ConfigureDevice, RenamePayload("Renamed"));
    ASSERT_TRUE(device->WaitUntilBlocked());

    std::atomic<pid_t> tid{0};
    std::atomic<bool>  rebuilt{false};
    std::thread        rescan([&] {
        tid = ThisThreadId();
        dm->UnregisterAll();
        rebuilt = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return rebuilt || (tid != 0 && WaitUntilAsleep(tid, std::chrono::milliseconds(50))); }));
    EXPECT_FALSE(rebuilt) << "the server's list waits for the request";
    std::vector<RGBController*> read = resources.CopyRGBControllers();
    EXPECT_EQ(std::count(read.begin(), read.end(), device), 0);
    device->Release();
    rescan.join();
    // The configuration save that the request owes may still hold the list.
    EXPECT_TRUE(WaitUntil([&] { return deleted == 1; }));
    server->StopServer();
}

// The service's own profiles: start-up after the first completed detection
// only, shut-down at the service's exit; neither in the desktop program.
TEST_F(ResourceManagerTest, ServiceProfilesLoadOnlyInAServerWithoutAWindow)
{
    struct Case
    {
        bool   server, window;
        size_t loads;
    };
    const Case cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "server " << c.server << ", window " << c.window);
        TempConfigDir    dir;
        ResourceManager& resources = Make({.configuration_directory = dir.Path()});
        json             profiles  = resources.GetSettingsManager()->GetSettings("ProfileManager");
        profiles["service_startup_profile"]  = {{"enabled", true}, {"name", "Start"}};
        profiles["service_shutdown_profile"] = {{"enabled", true}, {"name", "Stop"}};
        resources.GetSettingsManager()->SetSettings("ProfileManager", profiles, false);
        resources.SetServerHost(LoopbackAddress());
        resources.SetServerPort(6742);
        resources.Initialize(false, false, c.server, false, c.window);

        LogRecorder log;
        ResourceManager::DetectionCallback(&resources, DETECTION_UPDATE_DETECTION_COMPLETE);
        ResourceManager::DetectionCallback(&resources, DETECTION_UPDATE_DETECTION_COMPLETE);
        EXPECT_TRUE(resources.IsInitialDetectionDone());
        EXPECT_EQ(log.Count(LL_INFO, "Loading service_startup_profile: Start"), c.loads);
        resources.ServiceShutdown();
        EXPECT_EQ(log.Count(LL_INFO, "Loading service_shutdown_profile: Stop"), c.loads);
        rm.reset();
    }
}

// The server's address: the command line's choice, else the "Server" settings,
// else the built-in defaults; a port of 0 means none was chosen.
TEST_F(ResourceManagerTest, ServerAddressComesFromTheCommandLineThenTheSettings)
{
    struct Case
    {
        const char* label;
        json        section;
        std::string chosen_host;
        uint16_t    chosen_port;
        std::string host;
        uint16_t    port;
    };
    const Case cases[] = {
        {"settings", {{"default_host", "127.3.4.5"}, {"default_port", 7001}}, "", 0, "127.3.4.5", 7001},
        {"command line", {{"default_host", "127.3.4.5"}, {"default_port", 7001}}, "127.9.9.9", 7002, "127.9.9.9", 7002},
        {"neither", json::object(), "", 0, "127.0.0.1", 6742},
        {"port 0 in the settings", {{"default_port", 0}}, "", 0, "127.0.0.1", 0},
    };
    for(const Case& c : cases)
    {
        TempConfigDir    dir;
        ResourceManager& resources = Make({.configuration_directory = dir.Path()});
        resources.GetSettingsManager()->SetSettings("Server", c.section, false);
        resources.SetServerHost(c.chosen_host);
        resources.SetServerPort(c.chosen_port);
        resources.Initialize(false, false, false, false, false);
        EXPECT_EQ(resources.GetServerHost(), c.host) << c.label;
        EXPECT_EQ(resources.GetServerPort(), c.port) << c.label;
        rm.reset();
    }
}

// "legacy_workaround" reaches the server the resource manager makes: an old
// client's colours with a wrong size field are taken only when it is set.
TEST_F(ResourceManagerTest, LegacyWorkaroundSettingReachesTheServer)
{
    FakeRGBController* device = new FakeRGBController();
    device->AddZone("Strip", 3);
    device->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    dm->RegisterRGBController(device, "");
    for(bool legacy : {false, true})
    {
        TempConfigDir    dir;
        ResourceManager& resources = Make({.configuration_directory = dir.Path()});
        json             section   = resources.GetSettingsManager()->GetSettings("Server");
        section["legacy_workaround"] = legacy;
        resources.GetSettingsManager()->SetSettings("Server", section, false);
        const std::string host = LoopbackAddress();
        resources.SetServerHost(host);
        // A port of its own: another program may serve on the default one.
        resources.SetServerPort(FreeTcpPort(host));
        resources.Initialize(false, false, true, false, false);
        resources.UpdateDeviceList();
        NetworkServer* server = resources.GetServer();
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return server->GetListening(); }, 10000));

        device->SetAllColors(0);
        LoopbackPacketClient peer(server->GetBoundPort(), host);
        ASSERT_TRUE(peer.Connected());
        peer.Handshake(4);
        peer.Send(0, NetPacketId::UpdateLEDs, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x11, 0x00, 0x00, 0x00});
        // The same worker answers next: once this is here the colours were handled.
        peer.Send(0, NetPacketId::RequestControllerData);
        ASSERT_TRUE(peer.ReadUntil(NetPacketId::RequestControllerData, 10000));
        EXPECT_EQ(device->GetColor(0), legacy ? 0x11u : 0u) << "legacy " << legacy;
        peer.Close();
        rm.reset();
    }
}

TEST_F(ResourceManagerTest, RescanInClientModeAsksTheServerAndDetectsNothingHere)
{
    std::atomic<int> passes{0};
    dm->RegisterDeviceDetector("Counting Detector", [&passes] {
        passes++;
        return DetectedControllers{};
    }, true);
    FakeNetworkClient* local = nullptr;
    rm                       = MakeLocalClientResources(config, &local);
    ASSERT_TRUE(rm->IsLocalClient());
    ASSERT_FALSE(rm->GetDetectionEnabled());

    rm->RescanDevices();
    dm->WaitForDetection();
    EXPECT_EQ(local->rescan_requests.load(), 1);
    EXPECT_EQ(passes.load(), 0);
}

// The exit stops every client, the local connection among them, so no
// client thread reads the managers while the process ends.
TEST_F(ResourceManagerTest, StopClientsStopsEveryClientBeforeTheExit)
{
    FakeNetworkClient* local = nullptr;
    rm                       = MakeLocalClientResources(config, &local);
    auto* listed             = new FakeNetworkClient();
    rm->RegisterNetworkClient(listed);

    rm->StopClients();
    EXPECT_EQ(local->stop_count, 1);
    EXPECT_EQ(listed->stop_count, 1);
}
