#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The most LEDs one channel drives, and the most a frame or an upload carries.
constexpr std::size_t CM_ARGB_GEN2_A1_MAX_LEDS  = 60;
constexpr uint32_t    CM_ARGB_GEN2_A1_MAX_PORTS = 3;
// Chained devices a Gen2 port reports at most.
constexpr std::size_t CM_ARGB_GEN2_A1_MAX_GEN2  = 5;
constexpr std::size_t CM_ARGB_GEN2_A1_OVERLAY_TABLE_SIZE = 30;

enum cm_argb_gen2_a1_port_mode : uint8_t
{
    CM_ARGB_GEN2_A1_PORT_GEN2   = 0,
    CM_ARGB_GEN2_A1_PORT_GEN1   = 1,
    CM_ARGB_GEN2_A1_PORT_UNREAD = 0xFF,
};

// One port as the controller last reported it.
struct CMARGBGen2A1Port
{
    uint8_t present        = 0;
    uint8_t port_mask      = 0;
    uint8_t mode           = CM_ARGB_GEN2_A1_PORT_UNREAD;
    uint8_t gen1_a         = 0;
    uint8_t gen1_led_count = 0;
    // (sub-channel id, LED count) of each chained Gen2 device.
    std::vector<std::pair<uint8_t, uint8_t>> gen2_devices;
};

// One realtime frame: a channel and its 60 LEDs as red, green, blue.
struct CMARGBGen2A1Frame
{
    uint8_t                                        port_mask   = 0;
    uint8_t                                        sub_channel = 0;
    std::array<uint8_t, 3 * CM_ARGB_GEN2_A1_MAX_LEDS> colors{};
};

struct CMARGBGen2A1ChannelColors
{
    uint8_t                port_mask   = 0;
    uint8_t                sub_channel = 0;
    std::vector<rgb_color> colors;
};

// An effect as the controller stores it, in wire order.
struct CMARGBGen2A1EffectRecord
{
    uint8_t effect     = 0;
    uint8_t speed      = 0;
    uint8_t brightness = 0;
    uint8_t red        = 0;
    uint8_t green      = 0;
    uint8_t blue       = 0;
    uint8_t random     = 0;
    uint8_t reserved   = 0;
};

using CMARGBGen2A1OverlayTable = std::array<uint8_t, CM_ARGB_GEN2_A1_OVERLAY_TABLE_SIZE>;

// The Gen 2 A1 addressable LED hubs: three ports (one on the Mini), each either
// a chain of self-reporting Gen2 devices or one host-sized Gen1 strip. Every HID
// exchange is serialised on one mutex; a thread of its own repeats the realtime
// frames every 40 ms while the host owns the LEDs.
class CMARGBGen2A1Controller
{
public:
    static constexpr uint16_t MINI_PID = 0x01CB;

    // Takes ownership of the handle and probes the ports.
    CMARGBGen2A1Controller(hid_device* dev_handle, const hid_device_info* info, std::string name);
    ~CMARGBGen2A1Controller();

    CMARGBGen2A1Controller(const CMARGBGen2A1Controller&)            = delete;
    CMARGBGen2A1Controller& operator=(const CMARGBGen2A1Controller&) = delete;

    std::string GetDeviceName();
    std::string GetDeviceLocation();
    std::string GetSerialString();
    std::string GetFirmwareVersion();

    uint32_t                GetPortCount() const;
    // The all-zero record for an index at or above the port count.
    const CMARGBGen2A1Port& GetPort(uint32_t port) const;
    bool                    IsRealtimeActive() const;

    bool GetPortMode(uint32_t port, uint8_t& mode);
    bool RefreshPort(uint32_t port);
    bool RefreshPorts();
    bool SetPortMode(uint32_t port, uint8_t mode);
    bool SetGen1Size(uint32_t port, uint8_t a, uint8_t led_count);

    bool GetMultilayer(uint8_t& flag);
    bool SetMultilayer(uint8_t flag);
    bool GetOverlay(bool& enabled, uint8_t& interval);
    bool SetOverlay(uint8_t enabled, uint8_t interval);
    bool ReadOverlayTable(uint32_t port, CMARGBGen2A1OverlayTable& table);
    bool WriteOverlayTable(uint32_t port, const CMARGBGen2A1OverlayTable& table);

    bool ReadChannelEffect(uint8_t mask, uint8_t sub_channel, CMARGBGen2A1EffectRecord& record);
    bool SetChannelEffect(uint8_t mask, uint8_t sub_channel, uint32_t effect, uint32_t speed, uint32_t brightness,
                          rgb_color color, bool random);
    bool ReadEffectParameters(uint8_t mask, uint8_t sub_channel, uint8_t effect, CMARGBGen2A1EffectRecord& record);
    bool ReadEffectTable(uint8_t mask, uint8_t sub_channel, std::array<CMARGBGen2A1EffectRecord, 10>& records);
    bool ReadCustomColors(uint8_t mask, uint8_t sub_channel, std::size_t count, std::vector<rgb_color>& colors);
    bool WriteCustomColors(uint8_t mask, uint8_t sub_channel, const std::vector<rgb_color>& colors);
    bool SaveToDevice();

    bool SetRealtimeColors(const std::vector<CMARGBGen2A1ChannelColors>& items);
    bool LeaveRealtime();

private:
    struct Reply
    {
        std::array<uint8_t, 64> bytes{};
    };

    bool SendRequest(uint8_t page, uint8_t command, uint8_t operation, const std::vector<uint8_t>& payload,
                     Reply* reply, const std::vector<uint8_t>& echo = {});
    // Waits for the reply the predicate accepts; caller holds io_mutex.
    template <class Match>
    bool AwaitReply(uint8_t page, std::size_t min_bytes, Match match, Reply* reply);
    bool WriteReport(const uint8_t* report);
    void FlushInput();

    // An effect record of one channel; the reply must name the channel (payload bytes 0 and 1).
    bool ReadChannelRecord(uint8_t command, const std::vector<uint8_t>& payload, CMARGBGen2A1EffectRecord& record);
    bool ReadPortMode(uint32_t port, uint8_t& mode);
    bool ReadGen1Size(uint32_t port, CMARGBGen2A1Port& record);
    bool ReadGen2Devices(uint32_t port, std::vector<std::pair<uint8_t, uint8_t>>& devices);
    bool ReadGen2DevicesStable(uint32_t port, std::vector<std::pair<uint8_t, uint8_t>>& devices);
    bool ProbePort(uint32_t port);
    // Leaves realtime mode when it is on; false when that fails.
    bool LeaveRealtimeIfActive();

    bool EnterRealtime();
    bool SendRealtimeFrame(const CMARGBGen2A1Frame& frame);
    void StartRealtimeThread();
    void StopRealtimeThread();
    void ClearRealtimeFrames();
    void RealtimeThreadFunction();

    std::string location;
    std::string name;
    HidDevice   dev;
    uint32_t    port_count = CM_ARGB_GEN2_A1_MAX_PORTS;

    std::atomic<bool> realtime_active{false};
    std::atomic<bool> stop_requested{false};

    std::mutex                     io_mutex;
    std::mutex                     frame_mutex;
    std::condition_variable        frame_cv;
    std::thread                    realtime_thread;
    std::vector<CMARGBGen2A1Frame> frames;

    std::array<CMARGBGen2A1Port, CM_ARGB_GEN2_A1_MAX_PORTS> ports;
};
