#pragma once

#include "Controllers/Common/PacedThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class i2c_smbus_interface;

// Patriot Viper RGB DDR4: one lighting controller at 0x77 serves every Viper
// module of the machine. It takes a command stream whose bytes go out in
// pairs as SMBus byte-data writes (command byte, data byte). The modules run
// some effects themselves; the others are stepped through numbered frames by
// the controller's effect thread.
//
// Each command sequence (start, colour, mode, apply; or one frame of the
// thread) goes out whole under the command lock, so the module never sees
// two of them mixed. The thread's waits are taken outside it.
class PatriotViperController
{
public:
    static constexpr uint8_t  ADDRESS   = 0x77;
    static constexpr uint32_t LED_COUNT = 5;

    // The bus is not owned. No traffic, no thread.
    PatriotViperController(i2c_smbus_interface* bus, uint8_t address, uint8_t slot_mask);
    // Stops the effect thread.
    ~PatriotViperController();

    PatriotViperController(const PatriotViperController&)            = delete;
    PatriotViperController& operator=(const PatriotViperController&) = delete;

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;
    uint8_t     GetSlotMask() const;
    // True after SetDirect, false after SetMode.
    bool        DirectActive() const;

    // Stops the effect thread and switches the module to direct colours.
    void SetDirect();
    // The colour of one LED (0-4) alone, for the direct state.
    void SetLEDColorDirect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue);
    // The colour of one LED (0-4) with the stored mode around it, applied.
    void SetLEDColorEffect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue);
    // Stops the effect thread, then sends the mode or starts the thread for it.
    void SetMode(uint8_t mode, uint8_t speed, uint32_t color_mode);
    // Wakes and joins the effect thread, without waiting out its pause. Never
    // call it holding the command lock.
    void StopEffectThread();

private:
    struct Transfer
    {
        uint8_t command;
        uint8_t data;
    };

    // Call with command_lock held.
    void SendStart();
    void SendMode(uint8_t mode_code, uint8_t mode_speed);
    void SendApply();
    void SendColor(uint32_t led, uint8_t red, uint8_t green, uint8_t blue);
    void Send(Transfer t);

    void StartEffectThread();
    // The effect thread's step, run with command_lock held: sends one frame
    // and moves step and frame on; the pause to take after it.
    Clock::duration SendEffectFrame();

    i2c_smbus_interface* bus;
    uint8_t              address;
    uint8_t              slot_mask;
    bool                 direct = false;
    // Written only while no effect thread runs.
    uint8_t              mode  = 0;
    uint8_t              speed = 0;

    std::mutex       command_lock;
    std::atomic<int> step{0};
    std::atomic<int> frame{0};
    // Last: it stops before the rest goes.
    PacedThread      effect_thread{command_lock, [this] { return SendEffectFrame(); }};
};
