#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeRGBController.h"
#include "RGBController_Virtual.h"

namespace
{

zone Zone(const std::string& name, uint32_t count)
{
    zone z;
    z.name       = name;
    z.leds_count = count;
    z.leds_min   = count;
    z.leds_max   = count;
    return z;
}

std::vector<std::string> LedNames(RGBController& device)
{
    std::vector<std::string> names;
    for(std::size_t i = 0; i < device.GetLEDCount(); i++)
    {
        names.push_back(device.GetLEDName(static_cast<uint32_t>(i)));
    }
    return names;
}

TEST(VirtualController, LedsGivenFirstThenNamedByZoneAndPlace)
{
    struct Case
    {
        const char*              label;
        std::vector<uint32_t>    zone_sizes;
        std::vector<std::string> given;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"zones of 3 and 2, four LEDs given", {3, 2}, {"A", "B", "C", "D"}, {"A", "B", "C", "D", "Zone 1, LED 1"}},
        {"one zone of 2, none given", {2}, {}, {"Zone 0, LED 0", "Zone 0, LED 1"}},
        {"more given than the zones hold", {1}, {"A", "B"}, {"A"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto d = std::make_unique<VirtualControllerDescription>();
        for(std::size_t i = 0; i < c.zone_sizes.size(); i++)
        {
            d->zones.push_back(Zone("Z" + std::to_string(i), c.zone_sizes[i]));
        }
        for(const std::string& name : c.given)
        {
            d->leds.push_back(led{name, 7});
        }
        d->name = "Virtual";
        RGBController_Virtual device(d.get());
        d.reset();   // the device keeps no pointer to the record

        EXPECT_EQ(LedNames(device), c.expected);
        EXPECT_EQ(device.colors.size(), c.expected.size());
        EXPECT_EQ(device.GetName(), "Virtual");
        for(std::size_t i = c.given.size(); i < device.leds.size(); i++)
        {
            EXPECT_EQ(device.leds[i].value, 0u);
        }
    }
}

TEST(VirtualController, KeepsOnlyTheVirtualFlag)
{
    VirtualControllerDescription d;
    d.flags = 0x5;
    RGBController_Virtual device(&d);
    EXPECT_EQ(device.GetFlags(), 0x4u);

    device.flags = 0xB;
    d.flags      = 0x1;
    device.SetDescription(&d);
    EXPECT_EQ(device.GetFlags(), 0x0u);
}

// Records whether the data lock was free when event 11 arrived.
struct DescriptionEvents
{
    static void Callback(void* arg, uint32_t code, RGBController* device)
    {
        auto* self = static_cast<DescriptionEvents*>(arg);
        if(code != RGBCONTROLLER_UPDATE_REASON_DESCRIPTION)
        {
            return;
        }
        self->count++;
        if(device->access_mutex.try_lock())
        {
            self->lock_free = true;
            device->access_mutex.unlock();
        }
    }
    int  count     = 0;
    bool lock_free = false;
};

TEST(VirtualController, NewDescriptionSignalsEventElevenOnceWithTheLockFree)
{
    VirtualControllerDescription d;
    d.zones.push_back(Zone("Strip", 2));
    RGBController_Virtual device(&d);
    DescriptionEvents     events;
    device.RegisterUpdateCallback(&DescriptionEvents::Callback, &events);

    d.name = "Renamed";
    d.zones.push_back(Zone("Ring", 3));
    device.SetDescription(&d);
    EXPECT_EQ(events.count, 1);
    EXPECT_TRUE(events.lock_free);
    EXPECT_EQ(device.GetName(), "Renamed");
    EXPECT_EQ(device.GetLEDCount(), 5u);
}

// Every hook's call with its index, and whether the data lock was free.
struct HookLog
{
    RGBController*           device = nullptr;
    std::mutex               mutex;
    std::vector<std::string> calls;

    static void Note(void* arg, const std::string& name)
    {
        auto* self = static_cast<HookLog*>(arg);
        bool  free = self->device->access_mutex.try_lock();
        if(free)
        {
            self->device->access_mutex.unlock();
        }
        std::lock_guard<std::mutex> lock(self->mutex);
        self->calls.push_back(name + (free ? "" : " locked"));
    }
};

TEST(VirtualController, HooksCallThePluginWithTheLockReleased)
{
    HookLog                      log;
    VirtualControllerDescription d;
    d.zones.push_back(Zone("Strip", 2));
    d.zones.push_back(Zone("Ring", 2));
    mode direct;
    direct.name  = "Direct";
    direct.flags = MODE_FLAG_HAS_PER_LED_COLOR;
    d.modes.push_back(direct);
    d.configuration = "{}";
    d.user_data     = &log;
    d.configure_zone = [](void* a, uint32_t z) { HookLog::Note(a, "configure_zone " + std::to_string(z)); };
    d.update_leds    = [](void* a) { HookLog::Note(a, "update_leds"); };
    d.update_zone_leds  = [](void* a, uint32_t z) { HookLog::Note(a, "update_zone_leds " + std::to_string(z)); };
    d.update_single_led = [](void* a, uint32_t l) { HookLog::Note(a, "update_single_led " + std::to_string(l)); };
    d.update_mode       = [](void* a) { HookLog::Note(a, "update_mode"); };
    d.save_mode         = [](void* a) { HookLog::Note(a, "save_mode"); };
    d.update_zone_mode  = [](void* a, uint32_t z) { HookLog::Note(a, "update_zone_mode " + std::to_string(z)); };
    d.set_configuration = [](void* a) { HookLog::Note(a, "set_configuration"); };
    d.set_zone_configuration = [](void* a, uint32_t z) { HookLog::Note(a, "set_zone_configuration " + std::to_string(z)); };
    RGBController_Virtual device(&d);
    log.device = &device;

    device.UpdateZoneLEDs(1);
    device.UpdateSingleLED(3);
    device.UpdateZoneMode(1);
    device.SaveMode();
    device.SetConfiguration(nlohmann::json::object());
    device.SetZoneConfiguration(1, nlohmann::json::object());
    device.ConfigureZone(0, device.GetZone(0));
    device.UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(device));
    device.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(device));

    const std::vector<std::string> expected = {"update_zone_leds 1", "update_single_led 3", "update_zone_mode 1",
                                               "save_mode", "set_configuration", "set_zone_configuration 1",
                                               "configure_zone 0", "update_mode", "update_leds"};
    EXPECT_EQ(log.calls, expected);
}

TEST(VirtualController, HooksWithoutCallbacksOrDetachedDoNothing)
{
    HookLog                      log;
    VirtualControllerDescription d;
    d.zones.push_back(Zone("Strip", 2));
    d.configuration = "{}";
    RGBController_Virtual bare(&d);
    d.user_data   = &log;
    d.update_leds = [](void* a) { HookLog::Note(a, "update_leds"); };
    d.save_mode   = [](void* a) { HookLog::Note(a, "save_mode"); };
    RGBController_Virtual detached(&d);
    log.device = &detached;
    detached.DetachCallbacks();

    for(RGBController_Virtual* device : {&bare, &detached})
    {
        device->UpdateZoneLEDs(0);
        device->UpdateSingleLED(0);
        device->UpdateZoneMode(0);
        device->SaveMode();
        device->SetConfiguration(nlohmann::json::object());
        device->SetZoneConfiguration(0, nlohmann::json::object());
        device->ConfigureZone(0, device->GetZone(0));
        device->UpdateLEDs();
        device->UpdateMode();
        EXPECT_TRUE(WaitForDeviceIdle(*device));
    }
    EXPECT_TRUE(log.calls.empty());
}

// A plug-in function that reads the device and ends while another thread
// holds the data lock and waits for the device mutex: both threads go on.
TEST(VirtualController, HookEndsWhileAnotherThreadWaitsForTheDevice)
{
    using namespace std::chrono_literals;
    struct Gate
    {
        std::atomic<bool> inside{false};
        std::atomic<bool> other_started{false};
        std::atomic<int>  done{0};
        RGBController*    device = nullptr;
    };
    // Left behind when the threads hang, so that nothing waits for them.
    auto*                        gate = new Gate;
    VirtualControllerDescription d;
    d.zones.push_back(Zone("Strip", 1));
    d.configuration     = "{}";
    d.user_data         = gate;
    d.update_single_led = [](void* arg, uint32_t) {
        auto* g  = static_cast<Gate*>(arg);
        g->inside = true;
        for(int i = 0; i < BACKSTOP_MS / 2 && !g->other_started; i++)
        {
            std::this_thread::sleep_for(2ms);
        }
        std::this_thread::sleep_for(50ms);
        g->device->GetColor(0);
    };
    auto* device = new RGBController_Virtual(&d);
    gate->device = device;

    std::thread([device, gate] {
        device->UpdateSingleLED(0);
        gate->done++;
    }).detach();
    for(int i = 0; i < BACKSTOP_MS / 2 && !gate->inside; i++)
    {
        std::this_thread::sleep_for(2ms);
    }
    std::thread([device, gate] {
        gate->other_started = true;
        device->ConfigureDevice(0, "");
        gate->done++;
    }).detach();
    for(int i = 0; i < BACKSTOP_MS / 2 && gate->done < 2; i++)
    {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(gate->done.load(), 2) << "the hook and the other thread wait for each other";
    delete device;
    delete gate;
}

}
