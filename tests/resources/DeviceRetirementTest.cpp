#include "Backstop.h"
#include "ControllerRelease.h"
#include "ResourceManager.h"

#include "DetectionFixture.h"
#include "DetectionManager.h"
#include "FakeHidapi.h"
#include "FakeNetworkClient.h"
#include "LumivexPluginAPI.h"
#include "RGBController_Virtual.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <hidapi/hidapi.h>

namespace
{
// A client whose server's device count changes: the proxies it still has
// are no longer the server's.
class ShrinkingClient : public FakeNetworkClient
{
public:
    using FakeNetworkClient::FakeNetworkClient;

    void ServerHasNoDevices()
    {
        {
            std::lock_guard<std::mutex> lock(controllers_mutex);
            controller_ids.clear();
        }
        UpdateControllerList(nullptr);
    }

    // Rewrites the proxy list as the client's threads do when a count arrives.
    void Replace(std::vector<RGBController*> proxies, std::vector<RGBController*>& old)
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        old.swap(server_controllers);
        server_controllers = std::move(proxies);
    }
};

// A device that notes the thread it was freed on.
class ThreadNotingController : public CountedController
{
public:
    ThreadNotingController(std::string device_name, std::atomic<int>* deleted, std::thread::id* freed_on)
        : CountedController(std::move(device_name), deleted), freed_on(freed_on)
    {
    }
    ~ThreadNotingController() override { *freed_on = std::this_thread::get_id(); }

private:
    std::thread::id* freed_on;
};
}

class DeviceRetirementTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        FakeHid::Reset();
        dm = std::make_unique<DetectionManager>();
        ResourceManagerOptions options;
        options.configuration_directory = config.Path();
        options.loopback_listener_uid   = [](uint16_t) { return std::optional<uid_t>(); };
        rm = std::make_unique<ResourceManager>(std::move(options));
        dm->RegisterDetectionCallback(ResourceManager::DetectionCallback, rm.get());
        rm->RegisterResourceManagerCallback(DetectionCodeRecorder::Callback, &codes);
    }

    void TearDown() override
    {
        dm->WaitForDetection();
        rm.reset();
        dm.reset();
        FakeHid::Reset();
    }

    // Names of the merged list; reading a freed device here would be caught.
    std::vector<std::string> Names(const std::vector<RGBController*>& list)
    {
        std::vector<std::string> names;
        for(RGBController* c : list)
        {
            names.push_back(c->GetName());
        }
        return names;
    }

    void RunPass()
    {
        dm->BeginDetection();
        dm->WaitForDetection();
    }

    TempConfigDir                     config;
    std::unique_ptr<DetectionManager> dm;
    std::unique_ptr<ResourceManager>  rm;
    DetectionCodeRecorder             codes;
    std::atomic<int>                  deleted{0};
};

// Every owner that drops devices hands them over: a registered reader keeps
// them readable until it moves on, then each is freed exactly once.
TEST_F(DeviceRetirementTest, EveryOwnerFreesOnlyOnceTheReaderLetGo)
{
    struct Owner
    {
        const char* name;
        // Lists the devices and returns how many will leave.
        std::function<std::size_t(DeviceRetirementTest&)> list;
        std::function<void(DeviceRetirementTest&)>        drop;
        // The devices count their own destruction.
        bool counted = true;
    };
    ShrinkingClient*                   client = nullptr;
    std::unique_ptr<LumivexPluginAPI>  api;
    RGBController*                     virtual_device = nullptr;
    std::atomic<int>                   clients_deleted{0};
    // A client with a proxy of each name, registered and listed.
    auto listed_client = [&client](DeviceRetirementTest& t, std::vector<const char*> names,
                                   std::atomic<int>* deleted_clients = nullptr) {
        client = new ShrinkingClient(deleted_clients);
        for(const char* name : names)
        {
            client->AddProxy(new CountedController(name, &t.deleted));
        }
        t.rm->RegisterNetworkClient(client);
        t.rm->UpdateDeviceList();
        return names.size();
    };
    const Owner owners[] = {
        {"detection pass",
         [](DeviceRetirementTest& t) {
             t.dm->RegisterRGBController(new CountedController("local 1", &t.deleted), "");
             t.dm->RegisterRGBController(new CountedController("local 2", &t.deleted), "");
             return std::size_t(2);
         },
         [](DeviceRetirementTest& t) { t.RunPass(); }},
        {"HID removal",
         [](DeviceRetirementTest& t) {
             t.dm->RegisterRGBController(new CountedController("keyboard", &t.deleted), "/dev/hidraw4");
             t.dm->RegisterRGBController(new CountedController("mouse", &t.deleted), "/dev/hidraw5");
             return std::size_t(1);
         },
         [](DeviceRetirementTest& t) {
             hid_device_info info{};
             char            path[] = "/dev/hidraw4";
             info.path              = path;
             t.dm->HandleHIDRemoval(&info);
         }},
        {"client count change",
         [&listed_client](DeviceRetirementTest& t) { return listed_client(t, { "remote A", "remote B" }); },
         [&client](DeviceRetirementTest&) { client->ServerHasNoDevices(); }},
        {"client disconnect",
         [&listed_client](DeviceRetirementTest& t) { return listed_client(t, { "remote" }); },
         [&client](DeviceRetirementTest& t) {
             t.codes.Clear();
             client->Disconnect();
             ASSERT_TRUE(t.codes.WaitFor(RESOURCE_UPDATE_DETECTION_COMPLETE, 1));
         }},
        {"dropped client",
         [&listed_client, &clients_deleted](DeviceRetirementTest& t) {
             return listed_client(t, { "remote A", "remote B" }, &clients_deleted);
         },
         [&client](DeviceRetirementTest& t) {
             t.codes.Clear();
             t.rm->UnregisterNetworkClient(client);
             ASSERT_TRUE(t.codes.WaitFor(RESOURCE_UPDATE_DETECTION_COMPLETE, 1));
         }},
        {"plug-in delete",
         [&api, &virtual_device](DeviceRetirementTest&) {
             api = std::make_unique<LumivexPluginAPI>();
             VirtualControllerDescription description;
             description.name = "virtual";
             virtual_device   = api->CreateVirtualController(&description);
             api->RegisterRGBController(virtual_device);
             return std::size_t(1);
         },
         [&api, &virtual_device](DeviceRetirementTest&) { api->DeleteVirtualController(virtual_device); },
         false},
    };
    for(const Owner& owner : owners)
    {
        SCOPED_TRACE(owner.name);
        deleted          = 0;
        clients_deleted  = 0;
        std::size_t leaving = owner.list(*this);
        const uint64_t reader = rm->AddDeviceReader();
        std::vector<RGBController*> held = rm->CopyRGBControllers();

        owner.drop(*this);
        ASSERT_TRUE(WaitUntil([&] { return rm->RetiredDeviceCount() == leaving; }));
        EXPECT_EQ(deleted.load(), 0);
        // Still readable: the reader holds the old list.
        EXPECT_EQ(Names(held).size(), held.size());
        EXPECT_EQ(clients_deleted.load(), 0);

        // An acknowledgement of an older generation frees nothing.
        rm->AcknowledgeDevices(reader, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(rm->RetiredDeviceCount(), leaving);

        rm->AcknowledgeDevices(reader, rm->DeviceGeneration());
        EXPECT_TRUE(WaitUntil([&] { return rm->RetiredDeviceCount() == 0; }));
        if(owner.counted)
        {
            EXPECT_TRUE(WaitUntil([&] { return deleted.load() == static_cast<int>(leaving); }));
        }
        if(owner.name == std::string("dropped client"))
        {
            EXPECT_TRUE(WaitUntil([&] { return clients_deleted.load() == 1; }));
        }
        const int freed = deleted.load();
        rm->RemoveDeviceReader(reader);
        api.reset();
        TearDown();
        // What stayed listed goes with its owner; nothing is freed twice
        // (a sanitizer build would see that too).
        if(owner.counted)
        {
            EXPECT_EQ(deleted.load() - freed, static_cast<int>(held.size() - leaving)) << "after the owners";
        }
        SetUp();
    }
}

// A short reader's hold keeps what it copied through a rescan on the
// detection thread, and its release frees them on the releasing thread.
TEST_F(DeviceRetirementTest, AHoldKeepsItsDevicesThroughARescanOnAnotherThread)
{
    std::thread::id freed_on;
    auto* strip = new ThreadNotingController("strip", &deleted, &freed_on);
    strip->AddZone("Strip", 4, ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME);
    strip->flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME;
    dm->RegisterRGBController(strip, "");
    dm->RegisterRGBController(new CountedController("fan", &deleted), "");

    ResourceManager::HeldControllers held = rm->HoldControllers();
    ASSERT_EQ(held.list.size(), 2u);
    RunPass();
    EXPECT_TRUE(rm->CopyRGBControllers().empty());
    EXPECT_EQ(deleted.load(), 0);
    EXPECT_EQ(Names(held.list), (std::vector<std::string>{"strip", "fan"}));
    // A retired device takes no request to its hardware; a configuration
    // changes only what it holds in memory.
    RGBController* retired = held.list[0];
    zone           renamed = retired->GetZone(0);
    renamed.display_name   = "Desk";
    renamed.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"UpdateLEDs", [&] { retired->UpdateLEDs(); }},
        {"UpdateZoneLEDs", [&] { retired->UpdateZoneLEDs(0); }},
        {"ConfigureZone", [&] { retired->ConfigureZone(0, renamed); }},
        {"ConfigureDevice", [&] { retired->ConfigureDevice(CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME, "Shelf"); }},
        {"SetConfiguration", [&] { retired->SetConfiguration(nlohmann::json{{"x", 1}}); }},
        {"SetZoneConfiguration", [&] { retired->SetZoneConfiguration(0, nlohmann::json{{"x", 1}}); }},
    };
    for(const auto& [name, request] : requests)
    {
        request();
        EXPECT_TRUE(strip->Calls().empty()) << name;
    }
    EXPECT_EQ(retired->GetZoneDisplayName(0), "Desk");
    EXPECT_EQ(retired->GetDisplayName(), "Shelf");

    held.hold.reset();
    EXPECT_EQ(deleted.load(), 2);
    EXPECT_EQ(freed_on, std::this_thread::get_id());

    // With neither reader nor hold, an owner's release frees at once.
    dm->RegisterRGBController(new CountedController("lamp", &deleted), "");
    RunPass();
    EXPECT_EQ(deleted.load(), 3);
}

// Releases of two owners before the reader moves on wait in two batches; the
// one acknowledgement that covers both frees both, not only the older.
TEST_F(DeviceRetirementTest, OneAcknowledgementFreesEveryBatchItCovers)
{
    dm->RegisterRGBController(new CountedController("keyboard", &deleted), "/dev/hidraw4");
    dm->RegisterRGBController(new CountedController("mouse", &deleted), "/dev/hidraw5");
    const uint64_t reader = rm->AddDeviceReader();
    for(std::string path : {"/dev/hidraw4", "/dev/hidraw5"})
    {
        hid_device_info info{};
        info.path = path.data();
        dm->HandleHIDRemoval(&info);
    }
    ASSERT_TRUE(WaitUntil([&] { return rm->RetiredDeviceCount() == 2; }));
    EXPECT_EQ(deleted.load(), 0);

    rm->AcknowledgeDevices(reader, rm->DeviceGeneration());
    EXPECT_TRUE(WaitUntil([&] { return rm->RetiredDeviceCount() == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return deleted.load() == 2; }));
    rm->RemoveDeviceReader(reader);
}

// The exit's hold outlives the window (its reader) and frees on the thread
// that ends the program, which shut the devices down, even what a rescan
// retired meanwhile.
TEST_F(DeviceRetirementTest, TheExitHoldFreesWhatARescanRetiredOnTheThreadThatReleasesIt)
{
    std::thread::id freed_on;
    dm->RegisterRGBController(new ThreadNotingController("board", &deleted, &freed_on), "");
    const uint64_t reader = rm->AddDeviceReader();

    rm->HoldDevicesUntilExit();
    std::vector<RGBController*> exit_list = rm->CopyRGBControllers();
    std::thread rescan([this] { RunPass(); });
    rescan.join();
    rm->RemoveDeviceReader(reader);
    EXPECT_EQ(deleted.load(), 0);
    EXPECT_EQ(Names(exit_list), std::vector<std::string>{"board"});

    std::thread([this] { rm->AcknowledgeDevices(0, rm->DeviceGeneration()); }).join();
    EXPECT_EQ(deleted.load(), 0);
    rm->ReleaseExitHold();
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(freed_on, std::this_thread::get_id());
}

// The merged list copies a client's proxies under the client's own lock
// while the client's thread rewrites them (a data race for ThreadSanitizer
// otherwise), and never lists a proxy the client already gave up.
TEST_F(DeviceRetirementTest, ARebuildReadsAClientsProxiesWhileItsCountChanges)
{
    ShrinkingClient* client = new ShrinkingClient();
    rm->RegisterNetworkClient(client);
    constexpr int ROUNDS = 300;
    std::atomic<bool> done{false};
    std::thread       rewriter([&] {
        for(int i = 0; i < ROUNDS; i++)
        {
            std::vector<RGBController*> proxies, old;
            for(int n = 0; n < 1 + i % 3; n++)
            {
                proxies.push_back(new CountedController("remote " + std::to_string(n), &deleted));
            }
            client->Replace(std::move(proxies), old);
            // As the client's own list update does: listed nowhere, then handed over.
            rm->UpdateDeviceList();
            ReleaseControllers(std::move(old));
        }
        done = true;
    });
    for(int i = 0; i < 100000 && !done; i++)
    {
        rm->UpdateDeviceList();
        ResourceManager::HeldControllers held = rm->HoldControllers();
        EXPECT_LE(Names(held.list).size(), 3u);
    }
    rewriter.join();
    EXPECT_GT(deleted.load(), 0);
}
