#include "RGBController_Virtual.h"

#include <shared_mutex>
#include <string>

RGBController_Virtual::RGBController_Virtual(const VirtualControllerDescription* description)
{
    SetDescription(description);
}

RGBController_Virtual::~RGBController_Virtual()
{
    Shutdown();
}

void RGBController_Virtual::SetDescription(const VirtualControllerDescription* d)
{
    if(d == nullptr)
    {
        return;
    }
    {
        std::unique_lock<std::shared_mutex> lock(access_mutex);
        description   = d->description;
        location      = d->location;
        name          = d->name;
        serial        = d->serial;
        vendor        = d->vendor;
        version       = d->version;
        configuration = d->configuration;
        modes         = d->modes;
        zones         = d->zones;
        active_mode   = d->active_mode;
        type          = d->type;
        flags         = d->flags & CONTROLLER_FLAG_VIRTUAL;

        user_data              = d->user_data;
        configure_zone         = d->configure_zone;
        update_leds            = d->update_leds;
        update_zone_leds       = d->update_zone_leds;
        update_single_led      = d->update_single_led;
        update_mode            = d->update_mode;
        save_mode              = d->save_mode;
        update_zone_mode       = d->update_zone_mode;
        set_configuration      = d->set_configuration;
        set_zone_configuration = d->set_zone_configuration;

        SetupLEDs(d);
        SetupColors();
    }
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_DESCRIPTION);
}

void RGBController_Virtual::SetupLEDs(const VirtualControllerDescription* d)
{
    leds.clear();
    std::size_t j = 0;
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        for(uint32_t k = 0; k < zones[z].leds_count && leds.size() < RGBCONTROLLER_MAX_COLORS; k++, j++)
        {
            if(j < d->leds.size())
            {
                leds.push_back(d->leds[j]);
            }
            else
            {
                leds.push_back(led{"Zone " + std::to_string(z) + ", LED " + std::to_string(k), 0});
            }
        }
    }
}

void RGBController_Virtual::DetachCallbacks()
{
    // Every hook checks the flag again while it holds the callback mutex:
    // once the mutex was ours after the store, no callback runs any more.
    detached = true;
    std::lock_guard<std::recursive_mutex> calling(callback_mutex);
}

// The device model holds the data lock in the named mode, and the device
// mutex, around each hook. Neither is held while the plug-in's function runs:
// a thread holding the data lock may be waiting for the device mutex, and the
// function reads the device through its locking accessors. The callback mutex
// keeps the plug-in's functions one at a time.
template<bool Exclusive, typename Fn, typename... Args> void RGBController_Virtual::CallUnlocked(Fn fn, Args... args)
{
    if(fn == nullptr || detached)
    {
        return;
    }
    void* data = user_data;
    device_mutex.unlock();
    Exclusive ? access_mutex.unlock() : access_mutex.unlock_shared();
    {
        std::lock_guard<std::recursive_mutex> calling(callback_mutex);
        if(!detached)
        {
            std::thread::id outer = calling_thread.exchange(std::this_thread::get_id());
            fn(data, args...);
            calling_thread = outer;
        }
    }
    Exclusive ? access_mutex.lock() : access_mutex.lock_shared();
    device_mutex.lock();
}

void RGBController_Virtual::DeviceConfigureZone(uint32_t zone_idx)        { CallUnlocked<true>(configure_zone, zone_idx); }
void RGBController_Virtual::DeviceUpdateLEDs()                            { CallUnlocked<false>(update_leds); }
void RGBController_Virtual::DeviceUpdateZoneLEDs(uint32_t zone_idx)       { CallUnlocked<false>(update_zone_leds, zone_idx); }
void RGBController_Virtual::DeviceUpdateSingleLED(uint32_t led_idx)       { CallUnlocked<false>(update_single_led, led_idx); }
void RGBController_Virtual::DeviceUpdateMode()                            { CallUnlocked<false>(update_mode); }
void RGBController_Virtual::DeviceUpdateZoneMode(uint32_t zone_idx)       { CallUnlocked<false>(update_zone_mode, zone_idx); }
void RGBController_Virtual::DeviceSaveMode()                              { CallUnlocked<false>(save_mode); }
void RGBController_Virtual::DeviceSetConfiguration()                      { CallUnlocked<true>(set_configuration); }
void RGBController_Virtual::DeviceSetZoneConfiguration(uint32_t zone_idx) { CallUnlocked<true>(set_zone_configuration, zone_idx); }
