/*
 * Tests the service object through which plug-ins create, register, update and delete virtual
 * controllers. The fixture joins it to a temporary resource manager through a small plugin
 * manager, so a registered device travels from the API through GetPluginControllers into the
 * resource manager's list. Most checks look at that list, at the API's own created and registered
 * lists, or at the log. Devices belong to the API that created them, and the tests hold plain
 * pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "FakeRGBController.h"
#include "LogRecorder.h"
#include "LoopbackPacketClient.h"
#include "LumivexPluginAPI.h"
#include "PluginManager.h"
#include "RGBController_Virtual.h"
#include "TempResourceManager.h"

namespace
{

// Offers the service object's registered devices, as a loaded entry would.
class OneApiManager : public PluginManager
{
public:
    // Answers with an empty list while no API is attached, which is the state before SetUp ends
    // and again during TearDown.
    std::vector<RGBController*> GetPluginControllers() override { return api ? api->GetRegisteredControllers() : std::vector<RGBController*>(); }
    LumivexPluginAPI*           api = nullptr;
};

class LumivexPluginAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources = MakeTempResourceManager(dir, nlohmann::json::object());
        manager   = std::make_unique<OneApiManager>();
        resources->SetPluginManager(manager.get());
        api          = std::make_unique<LumivexPluginAPI>();
        manager->api = api.get();
    }
    // The pointer is cleared before the API is destroyed, so a request for the controllers
    // meanwhile gets an empty list instead of reaching a dead object.
    void TearDown() override
    {
        manager->api = nullptr;
        api.reset();
        manager.reset();
    }

    // Compares addresses in a copy of the list and never follows the pointer.
    bool Listed(RGBController* device)
    {
        std::vector<RGBController*> list = resources->CopyRGBControllers();
        return std::find(list.begin(), list.end(), device) != list.end();
    }

    // The description lives on this stack frame, so the returned device cannot rely on it
    // afterwards. The single zone gives the device 2 LEDs.
    RGBController_Virtual* Create(const std::string& name)
    {
        VirtualControllerDescription d;
        d.name  = name;
        d.flags = 0x4;
        zone z;
        z.name       = "Strip";
        z.leds_count = 2;
        d.zones.push_back(z);
        return api->CreateVirtualController(&d);
    }

    // Declared first and so destroyed last: the directory outlives the resource manager that was
    // set up on it.
    TempConfigDir                    dir;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<OneApiManager>   manager;
    std::unique_ptr<LumivexPluginAPI> api;
    LogRecorder                      log;
};

TEST_F(LumivexPluginAPITest, RegisterMakesACreatedDeviceLocalAndListsIt)
{
    RGBController_Virtual* device = Create("Virtual One");
    // Set so that registering has something to undo: the flags must end as exactly local and
    // virtual.
    device->flags |= CONTROLLER_FLAG_REMOTE;
    api->RegisterRGBController(device);
    // The second call must not list the device twice; the size of 1 below checks it.
    api->RegisterRGBController(device);

    EXPECT_EQ(device->GetFlags(), uint32_t(CONTROLLER_FLAG_LOCAL | CONTROLLER_FLAG_VIRTUAL));
    EXPECT_TRUE(Listed(device));
    EXPECT_EQ(resources->CopyRGBControllers().size(), 1u);
    EXPECT_TRUE(log.Has(LL_INFO, "[PluginManager] Registering RGB controller Virtual One"));
}

TEST_F(LumivexPluginAPITest, RegisteringLogsALongNameCut)
{
    // 1 << 20 is 1048576 characters; the log keeps the first 200 and states the full length.
    api->RegisterRGBController(Create(std::string(1 << 20, 'n')));
    EXPECT_EQ(log.Texts(LL_INFO, "Registering RGB controller"),
              (std::vector<std::string>{"[PluginManager] Registering RGB controller " + std::string(200, 'n')
                                        + "... (1048576 characters)"}));
}

TEST_F(LumivexPluginAPITest, DevicesItDidNotCreateAreRefused)
{
    // The JSON round trip yields a device that looks like a created one but is not in the API's
    // created list. The test owns it.
    std::unique_ptr<RGBController> foreign(api->DeviceFromJson(api->DeviceToJson(Create("Model"))));
    api->RegisterRGBController(foreign.get());
    EXPECT_FALSE(Listed(foreign.get()));
    EXPECT_TRUE(log.Has(LL_ERROR, "Attempted to register an RGBController that was not created by this plugin API instance."));

    // Not destroyed, and its listeners stay.
    UpdateEventRecorder events;
    foreign->RegisterUpdateCallback(&UpdateEventRecorder::Callback, &events);
    api->UnregisterRGBController(foreign.get());
    // Were the device destroyed here, the unique_ptr would free it a second time.
    api->DeleteVirtualController(foreign.get());
    EXPECT_TRUE(log.Has(LL_ERROR, "Attempted to delete an RGBController that was not created by this plugin API instance."));
    // The event still arrives, so the refused calls left the callback in place.
    foreign->SetHidden(true);
    EXPECT_EQ(events.Count(6), 1u);

    // Null arguments must be tolerated without a crash.
    api->DeleteVirtualController(nullptr);
    api->UpdateVirtualController(nullptr, nullptr);
}

TEST_F(LumivexPluginAPITest, UnregisterUnlistsAndStopsEvents)
{
    RGBController_Virtual* device = Create("Virtual Two");
    api->RegisterRGBController(device);
    UpdateEventRecorder events;
    device->RegisterUpdateCallback(&UpdateEventRecorder::Callback, &events);

    api->UnregisterRGBController(device);
    EXPECT_FALSE(Listed(device));
    // The device is unlisted but still alive, as the API goes on owning it; its callback must no
    // longer be called.
    device->SetHidden(true);
    EXPECT_TRUE(events.Codes().empty());
    EXPECT_TRUE(log.Has(LL_INFO, "[PluginManager] Unregistering RGB controller Virtual Two"));
}

TEST_F(LumivexPluginAPITest, DeletingARegisteredDeviceUnlistsItFirst)
{
    RGBController_Virtual* device = Create("Virtual Three");
    api->RegisterRGBController(device);
    // Deletes without unregistering first, so the call itself has to clear all three lists. The
    // pointer must not be used after this.
    api->DeleteVirtualController(device);
    EXPECT_TRUE(resources->CopyRGBControllers().empty());
    EXPECT_TRUE(api->GetCreatedControllers().empty());
    EXPECT_TRUE(api->GetRegisteredControllers().empty());
}

// A plug-in may delete its device from the device's own update function: the
// device goes once the function has returned into it.
TEST_F(LumivexPluginAPITest, DeviceDeletedFromItsOwnUpdateFunction)
{
    struct Plugin
    {
        LumivexPluginAPI* api    = nullptr;
        RGBController*    device = nullptr;
        // Atomic, since the test polls it while the update function may be running on another
        // thread.
        std::atomic<int>  calls{0};
    } plugin;
    plugin.api = api.get();
    VirtualControllerDescription d;
    d.name = "Self Deleting";
    zone z;
    z.name       = "Strip";
    z.leds_count = 2;
    d.zones.push_back(z);
    d.user_data   = &plugin;
    d.update_leds = [](void* arg) {
        auto* self = static_cast<Plugin*>(arg);
        self->api->DeleteVirtualController(self->device);
        // Raised after the delete has returned, so a count of 1 means the lists can be checked. It
        // touches the plug-in's own struct, not the device.
        self->calls++;
    };
    plugin.device = api->CreateVirtualController(&d);
    api->RegisterRGBController(plugin.device);

    plugin.device->UpdateLEDs();
    EXPECT_TRUE(WaitUntil([&] { return plugin.calls == 1; }));
    EXPECT_TRUE(api->GetCreatedControllers().empty());
    EXPECT_TRUE(resources->CopyRGBControllers().empty());
}

TEST_F(LumivexPluginAPITest, ThreadVariantsReachTheListLater)
{
    RGBController_Virtual* device = Create("Virtual Four");
    api->RegisterRGBControllerInThread(device);
    // Waits for the listing before asking for removal; otherwise the two background calls could
    // overlap.
    EXPECT_TRUE(WaitUntil([&] { return Listed(device); }));
    api->UnregisterRGBControllerInThread(device);
    EXPECT_TRUE(WaitUntil([&] { return !Listed(device); }));
}

TEST_F(LumivexPluginAPITest, UpdateReplacesTheDescription)
{
    RGBController_Virtual*       device = Create("Before");
    VirtualControllerDescription d;
    d.name = "After";
    // The new description has no zones, so the LED count falls from 2 to 0: the old content is
    // replaced, not merged. The device need not be registered, and its pointer stays the same.
    api->UpdateVirtualController(device, &d);
    EXPECT_EQ(device->GetName(), "After");
    EXPECT_EQ(device->GetLEDCount(), 0u);
}

}
