#pragma once

#include <hidapi/hidapi.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class LogitechHIDPP20Controller;

// One HID++ 2.0 device to build: the node to open and the device behind it.
struct HIDPP20BuildTarget
{
    std::string                 path;
    uint8_t                     device_index = 0xFF;
    uint16_t                    usage_page   = 0;
    uint16_t                    vendor_id    = 0;
    uint16_t                    product_id   = 0;
    bool                        via_receiver = false;
    bool                        is_bluetooth = false;
    std::shared_ptr<std::mutex> write_mutex;
    std::string                 pairing_name;
};

// Watches a receiver or bridge node on its own handle for devices that
// connect later: live devices are nudged, the others handed to the connect
// callback on the builder thread.
class LogitechHIDPP20ReceiverWatcher
{
public:
    LogitechHIDPP20ReceiverWatcher(const HIDPP20BuildTarget& target, uint8_t bridge_index, uint8_t report_id,
                                   bool addressed);
    ~LogitechHIDPP20ReceiverWatcher();

    LogitechHIDPP20ReceiverWatcher(const LogitechHIDPP20ReceiverWatcher&)            = delete;
    LogitechHIDPP20ReceiverWatcher& operator=(const LogitechHIDPP20ReceiverWatcher&) = delete;

    bool Start();
    bool IsAlive() const { return alive.load(); }
    void QueueIndex(uint8_t device_index);

    static constexpr int READ_TIMEOUT_MS = 500;
    static constexpr int FAILED_READS    = 10;
    static constexpr int RETRY_PAUSE_MS  = 100;

private:
    void ReaderLoop();
    void BuilderLoop();
    void OnReceiverReport(const uint8_t* report);
    void OnBridgeReport(const uint8_t* report);

    std::string             node_path;
    uint8_t                 bridge_index;
    uint8_t                 report_id;
    bool                    addressed;
    std::string             log_prefix;
    hid_device*             handle = nullptr;
    std::thread             reader_thread;
    std::thread             builder_thread;
    std::atomic<bool>       running{false};
    std::atomic<bool>       alive{false};
    std::mutex              queue_mutex;
    std::condition_variable queue_cv;
    std::deque<uint8_t>     index_queue;
};

// `stopped` turns true when the watcher that asks is being torn down.
using LogitechHIDPP20ConnectCallback = std::function<bool(const std::string& node_path, uint8_t device_index,
                                                          const std::function<bool()>& stopped)>;

// One watcher per node path; a watcher that went dormant is replaced and retired.
void StartLogitechHIDPP20ReceiverWatcher(const HIDPP20BuildTarget& target, uint8_t bridge_index, uint8_t report_id,
                                         bool addressed);
// Destroys the retired watchers and those that went dormant.
void PruneLogitechHIDPP20ReceiverWatchers();
// At exit: turns watching off for good and destroys every watcher.
void StopLogitechHIDPP20ReceiverWatchers();
bool IsLogitechHIDPP20WatchingEnabled();

// Live-device registry: which (node path, device index) pairs have a built
// controller, so that a receiver's later connect events build each device once.
void RegisterLogitechHIDPP20LiveDevice(const std::string& node_path, uint8_t device_index,
                                       LogitechHIDPP20Controller* controller);
void UnregisterLogitechHIDPP20LiveDevice(LogitechHIDPP20Controller* controller);
bool IsLogitechHIDPP20DeviceLive(const std::string& node_path, uint8_t device_index);
void SetLogitechHIDPP20ConnectCallback(LogitechHIDPP20ConnectCallback callback);
