#pragma once

#include "Backstop.h"
#include "RGBController.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A device adapter for tests: every hook records its name, argument, thread
// and the device's active mode at the time; one hook can be made to block
// until the test releases it. Waits here run on the real clock, bounded.
class FakeRGBController : public RGBController
{
public:
    struct HookCall
    {
        std::string     hook;
        uint32_t        arg;
        std::thread::id thread;
        long            kernel_tid;
        int             active_mode;
        std::vector<int> zone_modes;
    };

    FakeRGBController();
    ~FakeRGBController() override;

    // Appends a zone of `count` LEDs named "<zone> LED i" and lays out colours.
    void AddZone(const std::string& zone_name, uint32_t count, uint32_t zone_flags = 0);
    // Appends a mode with the given flags and colour mode.
    void AddMode(const std::string& mode_name, uint32_t mode_flags = 0, uint32_t color_mode = MODE_COLORS_NONE);

    std::vector<HookCall> Calls();
    std::vector<std::string> HookNames();
    std::size_t           Count(const std::string& hook);
    void                  ClearCalls();

    // The next call of `hook` blocks until Release().
    void BlockNext(const std::string& hook);
    bool WaitUntilBlocked(std::chrono::milliseconds timeout = BACKSTOP);
    void Release();
    // Waits until `hook` has been called at least `n` times.
    bool WaitForCount(const std::string& hook, std::size_t n, std::chrono::milliseconds timeout = BACKSTOP);

protected:
    void DeviceConfigureDevice() override                  { Record("ConfigureDevice", 0); }
    void DeviceConfigureZone(uint32_t zone_idx) override    { Record("ConfigureZone", zone_idx); }
    void DeviceUpdateLEDs() override                       { Record("UpdateLEDs", 0); }
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override   { Record("UpdateZoneLEDs", zone_idx); }
    void DeviceUpdateSingleLED(uint32_t led_idx) override   { Record("UpdateSingleLED", led_idx); }
    void DeviceUpdateMode() override                       { Record("UpdateMode", 0); }
    void DeviceUpdateZoneMode(uint32_t zone_idx) override   { Record("UpdateZoneMode", zone_idx); }
    void DeviceSaveMode() override                         { Record("SaveMode", 0); }
    void DeviceSetConfiguration() override                 { Record("SetConfiguration", 0); }
    void DeviceSetZoneConfiguration(uint32_t zone_idx) override { Record("SetZoneConfiguration", zone_idx); }

private:
    void Record(const char* hook, uint32_t arg);

    std::mutex              calls_mutex;
    std::condition_variable calls_cv;
    std::vector<HookCall>   calls;
    std::string             block_hook;
    bool                    blocked  = false;
    bool                    released = false;
};

// Collects the update events a device delivers to a registered callback.
class UpdateEventRecorder
{
public:
    static void Callback(void* arg, uint32_t update_reason, RGBController* controller);

    std::vector<uint32_t> Codes();
    std::size_t           Count(uint32_t code);
    void                  Clear();

    std::vector<RGBController*> devices;

private:
    std::mutex            mutex;
    std::vector<uint32_t> codes;
};
