#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "Controllers/Common/KeepAliveThread.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

// What an effect report carries, taken from the active mode.
struct Mountain60Effect
{
    uint8_t                         mode_value = 0;
    uint32_t                        speed      = 0;    // 0 to 4
    uint32_t                        brightness = 0;    // 0 to 4
    uint32_t                        direction  = 0;
    bool                            random     = false;
    std::span<const rgb_color>      colors;
};

// The Mountain Everest 60: 65-byte feature reports, each read back, with a
// keep-alive every 500 ms. One lock covers every exchange, a whole per-key
// upload and each keep-alive, so a keep-alive never splits an upload.
class Mountain60KeyboardController : public HidFamilyController
{
public:
    // Takes ownership of the handle and greets the keyboard.
    Mountain60KeyboardController(hid_device* handle, const char* path, std::string name);
    ~Mountain60KeyboardController();

    // The keep-alive thread (std::system_error when it cannot start); its
    // first keep-alive goes out one interval after the greeting.
    void StartKeepAlive();
    // Joins it; never with an exchange running on this thread.
    void StopKeepAlive();

    void SendKeepAlive();
    void SelectMode(uint8_t mode_value);
    void SaveMode(uint8_t mode_value);
    // The effect report, a 10 ms pause, then the save-mode report.
    void SendEffect(const Mountain60Effect& effect);
    // (key code, red, green, blue) entries, in chunks of 14 keys.
    void SendColors(uint8_t brightness, std::span<const uint8_t> entries);

private:
    // One feature report and its read-back; frame_mutex held.
    void ExchangeLocked(uint8_t command, std::span<const uint8_t> payload);
    void SaveModeLocked(uint8_t mode_value);

    std::mutex      frame_mutex;
    KeepAliveThread keepalive;    // last: stopped before the rest goes
};
