#pragma once

#include <hidapi/hidapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HIDPP20FeatureInfo
{
    uint8_t index   = 0;
    uint8_t version = 0;
};

struct HIDPP20Effect
{
    uint8_t  index             = 0;
    uint16_t effect_id         = 0;
    uint16_t caps              = 0;
    uint16_t default_period_ms = 0;
};

struct HIDPP20Cluster
{
    uint8_t                    index        = 0;
    uint16_t                   location     = 0;
    uint8_t                    effect_count = 0;
    std::vector<HIDPP20Effect> effects;
};

struct HIDPP20KeyType
{
    uint16_t             key_type = 0;
    uint8_t              info[3]  = {0, 0, 0};
    std::vector<uint8_t> key_ids;
};

struct HIDPP20DeviceInfo
{
    std::string                             name;
    uint8_t                                 hidpp_type = 0;
    std::string                             firmware;
    std::string                             serial;
    std::string                             unit_id;
    uint16_t                                model_pids[3] = {0, 0, 0};
    uint32_t                                quirks        = 0;
    std::map<uint16_t, HIDPP20FeatureInfo>  features;
    bool                                    features_complete        = false;
    uint8_t                                 onboard_profiles_index   = 0;
    uint8_t                                 profile_management_index = 0;
    uint8_t                                 rgb_index                = 0;
    uint8_t                                 headset_index            = 0;
    uint8_t                                 perkey_v2_index          = 0;
    uint8_t                                 perkey_v1_index          = 0;
    uint8_t                                 wireless_status_index    = 0;
    uint8_t                                 disable_keys_index       = 0;
    uint16_t                                rgb_feature_id           = 0;
    uint8_t                                 fn_set_effect            = 0;
    uint8_t                                 fn_sw_control            = 0;
    uint8_t                                 fn_power_config          = 0;
    uint8_t                                 fn_power_mode            = 0;
    bool                                    has_power_functions      = false;
    bool                                    is_color_led_effects     = false;
    bool                                    sleep_ramp_known         = false;
    bool                                    sleep_ramp_enabled       = false;
    uint8_t                                 sleep_ramp_s             = 0;
    bool                                    has_effect_cards         = false;
    uint8_t                                 effect_card_template[2]  = {0, 0};
    std::vector<HIDPP20Cluster>             clusters;
    std::vector<uint16_t>                   perkey_zones;
    std::vector<uint8_t>                    headset_zones;
    bool                                    has_perkey            = false;
    bool                                    has_zones             = false;
    bool                                    has_perkey_8080       = false;
    uint16_t                                perkey_type_flags     = 0;
    uint16_t                                perkey_key_type_count = 0;
    uint16_t                                perkey_max_key_count  = 0;
    std::vector<HIDPP20KeyType>             perkey_key_types;
    bool                                    is_headset  = false;
    bool                                    has_numpad  = false;
    uint8_t                                 layout_code = 0;
};

// One acknowledged-transaction retry policy.
struct SendAckedPolicy
{
    uint16_t    delays[8];
    uint8_t     attempts;
    uint16_t    window_ms;
    bool        flush_first;
    bool        busy_retry;
    const char* name;
};

namespace HIDPP20Policy
{
extern const SendAckedPolicy Reliable;
extern const SendAckedPolicy Probe;
extern const SendAckedPolicy FirstContact;
extern const SendAckedPolicy Bluetooth;
}

// Quirk bits of HIDPP20DeviceInfo::quirks.
constexpr uint32_t HIDPP20_QUIRK_KEEP_ONBOARD_MODE = 0x10;

class LogitechHIDPP20Controller
{
public:
    static constexpr int     DRAIN_BUDGET      = 64;
    static constexpr int     OFFLINE_THRESHOLD = 10;
    static constexpr size_t  STANDARD_SIZE     = 20;
    static constexpr size_t  CENTURION_SIZE    = 64;

    LogitechHIDPP20Controller(hid_device* handle, const char* node_path, uint8_t device_index, bool via_receiver,
                              std::shared_ptr<std::mutex> write_mutex, uint16_t usage_page,
                              hid_device* very_long_handle = nullptr, bool is_bluetooth = false);
    ~LogitechHIDPP20Controller();

    LogitechHIDPP20Controller(const LogitechHIDPP20Controller&)            = delete;
    LogitechHIDPP20Controller& operator=(const LogitechHIDPP20Controller&) = delete;

    // Link layer.
    int  WriteReport(uint8_t feature_index, uint8_t function, const uint8_t* params, size_t length);
    int  WriteCenturion(uint8_t feature_index, uint8_t function, const uint8_t* params, size_t length);
    int  ReadStandardDirect(uint8_t* feature_index, uint8_t* function, uint8_t* data, size_t length, int timeout_ms);
    int  ReadCenturionDirect(uint8_t* feature_index, uint8_t* function, uint8_t* data, size_t length, int timeout_ms);
    int  ReadQueued(uint8_t* feature_index, uint8_t* function, uint8_t* data, size_t length, int timeout_ms);
    void DiscardLateAnswers(uint8_t feature_index, uint8_t function, int count);
    void FlushInput();
    bool SleepInterruptible(int ms);

    // Acknowledged calls.
    int  SendAcked(uint8_t feature_index, uint8_t function, const uint8_t* params, size_t length, uint8_t* answer,
                   size_t answer_length, const SendAckedPolicy& policy, uint8_t* error_out = nullptr);
    int  Call(uint8_t feature_index, uint8_t function, const uint8_t* params, size_t length, uint8_t answer[64],
              const SendAckedPolicy& policy);
    int  SetSWControl(uint8_t mode, uint8_t flags);
    void SetRGBPowerMode(uint8_t mode);
    void UpgradeSWControl();
    bool ClaimSWControl();

    // Accessors.
    HIDPP20DeviceInfo& GetInfo() { return info; }
    std::string        GetSerial() const { return info.serial; }
    bool               IsRediscovering() const { return rediscovering.load(); }
    bool               HasBridge() const { return bridge_index != 0; }
    int                GetGeneration() const { return generation; }
    void               MarkAdopted();
    bool               IsOnline() const { return online.load(); }
    uint8_t            GetLastError() const { return last_error; }
    int                GetFailedCalls() const { return failed_calls.load(); }
    const std::string& GetLogPrefix() const { return log_prefix; }
    bool               TakeRepaintRequest() { return repaint_requested.exchange(false); }
    uint8_t            TakeRetryPaintCount();

    // Link set-up, filled by discovery.
    void SetCenturion(uint8_t report_id, bool addressed, uint8_t device_addr);
    void SetBridge(uint8_t index, uint8_t route = 0, uint16_t mtu = 0);

private:
    struct QueuedAnswer
    {
        uint8_t report[64];
        int     result;
    };

    struct RecordedSend
    {
        uint8_t  feature_index;
        uint8_t  function;
        uint8_t  params[20];
        uint64_t length;
    };

    int  ReadAnswer(uint8_t* feature_index, uint8_t* function, uint8_t* data, size_t length, int timeout_ms);
    // ReadAnswer with the whole milliseconds left to the deadline; 0 when none are.
    int  ReadAnswerUntil(std::chrono::steady_clock::time_point deadline, uint8_t* feature_index, uint8_t* function,
                         uint8_t* data, size_t length);
    int  WriteLocked(const uint8_t* buf, size_t size);
    int  DecodeCenturion(const uint8_t* frame, int read, uint8_t* feature_index, uint8_t* function, uint8_t* data,
                         size_t length, bool sub_answer);
    void Shutdown();
    void ReplayClaimPipeline();

    hid_device*                       handle;
    hid_device*                       very_long_handle;
    std::string                       node_path;
    uint8_t                           device_index;
    std::atomic<bool>                 stopping{false};
    std::recursive_mutex              call_mutex;
    bool                              via_receiver;
    std::shared_ptr<std::mutex>       write_mutex;
    std::atomic<bool>                 rediscovering{false};
    HIDPP20DeviceInfo                 info;
    int32_t                           framing = 0;
    uint16_t                          usage_page;
    bool                              is_bluetooth;
    uint8_t                           cent_report_id   = 0x11;
    bool                              cent_addressed   = false;
    uint8_t                           cent_device_addr = 0;
    uint8_t                           bridge_index     = 0;
    uint8_t                           bridge_route     = 0;
    uint16_t                          bridge_mtu       = 0;
    uint8_t                           last_error       = 0;
    bool                              recording_sends  = false;
    std::vector<RecordedSend>         recorded_sends;
    bool                              adopted          = false;
    bool                              sw_claimed       = false;
    bool                              upgrade_pending  = false;
    bool                              perkey_prep_done = false;
    std::atomic<int64_t>              retry_paint_deadline{0};
    std::atomic<uint8_t>              retry_paint_count{0};
    std::atomic<bool>                 repaint_requested{false};
    int32_t                           generation = 0;
    std::string                       log_prefix;
    std::thread                       watcher_thread;
    bool                              event_watcher_running = false;
    std::mutex                        queue_mutex;
    std::condition_variable_any       queue_cv;
    std::deque<QueuedAnswer>          answer_queue;
    std::atomic<bool>                 online{true};
    std::atomic<int32_t>              failed_calls{0};
    std::string                       fallback_name;
};
