#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <QCoreApplication>

#include "RGBController.h"

// The application object the engines' timers need, made once per process.
inline void EnsureBenchApp()
{
    if(!QCoreApplication::instance())
    {
        static int   argc   = 1;
        static char  name[] = "lumivex_bench";
        static char* argv[] = { name, nullptr };
        new QCoreApplication(argc, argv);
    }
}

// A device with one linear zone and a Direct mode, whose update thread runs
// as a real device's does (its hooks send nothing).
class BenchDevice : public RGBController
{
public:
    explicit BenchDevice(int index, uint32_t led_count = 300, device_type device_kind = DEVICE_TYPE_LEDSTRIP)
    {
        name = "Bench strip " + std::to_string(index);
        type = device_kind;
        mode direct;
        direct.name       = "Direct";
        direct.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
        direct.color_mode = MODE_COLORS_PER_LED;
        modes.push_back(direct);
        zone z;
        z.name       = "Strip";
        z.type       = ZONE_TYPE_LINEAR;
        z.leds_count = led_count;
        zones.push_back(z);
        leds.resize(led_count);
        SetupColors();
    }
    ~BenchDevice() override { Shutdown(); }
};

// Holds a device's data lock on a thread of its own in 20 ms stretches with
// 200 us gaps, from construction (the lock is held when it returns) to destruction.
class BusyDeviceLock
{
public:
    explicit BusyDeviceLock(BenchDevice& device)
        : holder([this, &device] {
              while(!stop)
              {
                  device.access_mutex.lock();
                  held = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  device.access_mutex.unlock();
                  held = false;
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          })
    {
        while(!held)
        {
            std::this_thread::yield();
        }
    }

    ~BusyDeviceLock()
    {
        stop = true;
        holder.join();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<bool> held{false};
    std::thread       holder;
};
