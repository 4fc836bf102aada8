/*
 * Holds the state and entry points for one lighting chip: the tunnel to it, host copies of its
 * header and records, and a worker thread that reopens it after new LED counts are applied. `lock`
 * covers the tunnel and the copies, while `wake_mutex` serves only to stop a waiting worker early.
 * To change LED counts, call SetChannelLEDCount, then ApplyConfiguration, then
 * StartReconnectThread. Until a new handle is attached, calls either fail or work on the host
 * copies alone.
 */
#pragma once

#include "RGBControllerTypes.h"
#include "RealtekHIDTunnel.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Input to SetMode, which clamps the speed. Brightness must stay within its range, as it is
// shifted into the high byte of a 16-bit word.
struct RealtekARGBModeParameters
{
    int32_t  speed      = 50;     // 0-100
    uint16_t brightness = 255;    // 0-255
    bool     right      = false;
    bool     random     = false;
};

// RTL9209 storage bridge with up to five addressable RGB channels, reached
// through the HID command tunnel.
class RealtekARGBController
{
public:
    static constexpr uint16_t USB_VID          = 0x0BDA;
    static constexpr uint16_t USB_PID          = 0x9209;
    static constexpr uint16_t USAGE_PAGE       = 0xFF00;
    static constexpr uint16_t USAGE            = 0x0001;

    static constexpr int      CHANNEL_COUNT    = 5;
    // The chip drives at most 400 LEDs over all channels together.
    static constexpr uint32_t MAX_TOTAL_LEDS   = 400;
    static constexpr size_t   HEADER_SIZE      = 80;
    // The header and the five records take 80 + 5 * 96 = 560 bytes of configuration space.
    static constexpr size_t   RECORD_SIZE      = 96;
    static constexpr size_t   IDENTITY_SIZE    = 16;
    // The chip takes its new LED counts and drops off the bus for about this long.
    static constexpr int      RECONNECT_WAIT_MS = 2000;

    RealtekARGBController(hid_device* dev, const hid_device_info& info);
    ~RealtekARGBController();

    RealtekARGBController(const RealtekARGBController&)            = delete;
    RealtekARGBController& operator=(const RealtekARGBController&) = delete;

    uint8_t     Probe();
    int         ReadChannelRecords();
    // `destination` needs room for `length` or 16 bytes, whichever is smaller.
    int         ReadIdentity(uint8_t* destination, size_t length);

    std::string GetLocation();
    std::string GetManufacturer();
    std::string GetSerial();
    std::string GetDeviceName();
    std::string GetFirmwareVersion();

    uint8_t     GetFixedChannelMask();
    bool        IsChannelPresent(int channel);
    uint16_t    GetChannelLEDCount(int channel);
    uint16_t    GetChannelBrightnessWord(int channel);

    int         SetDirectControl(int channel, bool on);
    // Takes the word as the header stores it, so full brightness is 0xFF00; SetDirectColors takes
    // the plain 0-255 value.
    int         SetChannelBrightness(int channel, uint16_t brightness_word);
    int         SetDirectColors(int channel, const std::vector<rgb_color>& colors, uint16_t brightness);
    int         SetMode(int channel, uint8_t effect, const std::vector<rgb_color>& colors,
                        const RealtekARGBModeParameters& params);
    int         SetChannelLEDCount(int channel, uint16_t led_count);
    int         SaveHeaderRange(size_t offset, size_t length);
    int         ApplyConfiguration();
    void        StartReconnectThread();

    // The host's copy of a channel record, for tests and the adapter.
    std::array<uint8_t, RECORD_SIZE> GetChannelRecord(int channel);

private:
    static bool ValidChannel(int channel) { return channel >= 0 && channel < CHANNEL_COUNT; }

    // Callers hold `lock`.
    void        InitializeLocked();
    int         ReadChannelRecordsLocked();
    int         SetDirectControlLocked(int channel, bool on);
    int         SetChannelBrightnessLocked(int channel, uint16_t brightness_word);
    int         SaveHeaderRangeLocked(size_t offset, size_t length);
    bool        EnsureIdentityLocked();
    uint8_t     ProbeLocked();

    void        ReconnectWorker();
    bool        TryReconnect(const hid_device_info& candidate);
    void        StopReconnectThread();

    std::mutex                                  lock;
    RealtekHIDTunnel                            tunnel;
    std::array<uint8_t, HEADER_SIZE>            header{};
    std::array<std::array<uint8_t, RECORD_SIZE>, CHANNEL_COUNT> records{};
    std::string                                 path;
    std::wstring                                serial;
    std::wstring                                manufacturer;
    std::wstring                                product;
    // 1 while the host supplies a channel's colors, 0 while the chip plays its record.
    std::array<int, CHANNEL_COUNT>              direct_control{};
    // Filled by the constructor, as it has no initializer here.
    std::array<uint16_t, CHANNEL_COUNT>         last_brightness;
    // Starts as zeros, which makes the first query read the block from the chip.
    std::array<uint8_t, IDENTITY_SIZE>          identity{};
    uint8_t                                     last_fixed_mask = 0;

    // Both flags are atomic because the worker also reads them without holding wake_mutex.
    std::atomic<bool>                           reconnect_run{false};
    std::atomic<bool>                           stopping{false};
    std::mutex                                  wake_mutex;
    std::condition_variable                     wake;
    // Must be joined before destruction, since destroying a joinable std::thread terminates the
    // program.
    std::thread                                 reconnect_thread;
};
