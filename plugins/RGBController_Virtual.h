#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "LumivexPluginInterface.h"
#include "RGBController.h"

// Update event of a virtual device whose whole description was replaced.
constexpr uint32_t RGBCONTROLLER_UPDATE_REASON_DESCRIPTION = 11;

// A device described by a plug-in: its hooks call the plug-in's functions
// with the data lock and the device mutex released, so they may use the
// locking accessors; the functions run one at a time.
class RGBController_Virtual : public RGBController
{
public:
    explicit RGBController_Virtual(const VirtualControllerDescription* description);
    ~RGBController_Virtual() override;

    // Replaces the whole description and signals event 11 after the lock is released.
    void SetDescription(const VirtualControllerDescription* description);
    // Drops every callback once no hook runs any more: the plug-in's code is going away.
    void DetachCallbacks();
    // True on the thread that runs one of its plug-in functions just now.
    bool InCallback() const { return calling_thread.load() == std::this_thread::get_id(); }

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceUpdateZoneMode(uint32_t zone_idx) override;
    void DeviceSaveMode() override;
    void DeviceSetConfiguration() override;
    void DeviceSetZoneConfiguration(uint32_t zone_idx) override;

private:
    void SetupLEDs(const VirtualControllerDescription* description);
    template<bool Exclusive, typename Fn, typename... Args> void CallUnlocked(Fn fn, Args... args);

    std::atomic<bool> detached{false};
    // Held around each call of a plug-in function.
    std::recursive_mutex callback_mutex;
    // The thread inside a plug-in function; set under the callback mutex.
    std::atomic<std::thread::id> calling_thread{};
    void* user_data = nullptr;
    void (*configure_zone)(void*, uint32_t)         = nullptr;
    void (*update_leds)(void*)                      = nullptr;
    void (*update_zone_leds)(void*, uint32_t)       = nullptr;
    void (*update_single_led)(void*, uint32_t)      = nullptr;
    void (*update_mode)(void*)                      = nullptr;
    void (*save_mode)(void*)                        = nullptr;
    void (*update_zone_mode)(void*, uint32_t)       = nullptr;
    void (*set_configuration)(void*)                = nullptr;
    void (*set_zone_configuration)(void*, uint32_t) = nullptr;
};
