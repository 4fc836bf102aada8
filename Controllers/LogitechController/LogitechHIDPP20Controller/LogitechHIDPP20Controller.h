/*
 * Declares the driver object for one HID++ 2.0 lighting device reached through hidapi, with the
 * records it fills and passes around. Feature discovery gathers what the device can do into
 * HIDPP20DeviceInfo, and the lighting and power methods then address features through the indexes
 * kept there. Requests go out through the link-layer writers, and answers come back either
 * straight from a handle or through a queue. Colours travel as per-key writes that are matched
 * with acknowledgements and closed by a frame end, or as very long frames with their own window
 * and statistics. An event watcher, a power manager and a frame writer run as threads, so the
 * state they share sits in atomics or beside a mutex.
 */
#pragma once

#include <hidapi/hidapi.h>
#include <nlohmann/json_fwd.hpp>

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
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "RGBControllerTypes.h"

// Value of the feature map, whose key is the 16-bit feature id. The index is the device's own
// numbering and may differ between devices for the same id, so take it from discovery and don't
// hard-code it.
struct HIDPP20FeatureInfo
{
    uint8_t index   = 0;
    uint8_t version = 0;
};

// index and effect_id are different numbers, and SetClusterEffect takes both: the 8-bit index
// first, then the 16-bit id. Swapping them still compiles, because integers convert silently.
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
    // Nothing in the type ties this count to effects.size(), so use the vector's own size to bound
    // a loop over effects.
    uint8_t                    effect_count = 0;
    std::vector<HIDPP20Effect> effects;
};

struct HIDPP20KeyType
{
    uint16_t             key_type = 0;
    uint8_t              info[3]  = {0, 0, 0};
    std::vector<uint8_t> key_ids;
};

// A plain value that can be copied whole, which is what lets a rebuild fill a copy and publish it
// in one go. A new field that discovery fills also has to be cleared in ForgetDiscovered, or the
// copy carries the previous probe's value forward.
struct HIDPP20DeviceInfo
{
    std::string                             name;
    uint8_t                                 hidpp_type = 0;
    std::string                             firmware;
    std::string                             serial;
    std::string                             unit_id;
    uint16_t                                model_pids[3] = {0, 0, 0};
    uint32_t                                quirks        = 0;
    // Look ids up with find(): operator[] would insert an entry with index 0 for a feature the
    // device doesn't have.
    std::map<uint16_t, HIDPP20FeatureInfo>  features;
    bool                                    features_complete        = false;
    // For this and the other feature indexes, 0 means not found. Index 0 belongs to the HID++ root
    // feature, so no other feature can have it.
    uint8_t                                 onboard_profiles_index   = 0;
    uint8_t                                 profile_management_index = 0;
    uint8_t                                 rgb_index                = 0;
    uint8_t                                 headset_index            = 0;
    uint8_t                                 perkey_v2_index          = 0;
    uint8_t                                 perkey_v1_index          = 0;
    uint8_t                                 wireless_status_index    = 0;
    uint8_t                                 disable_keys_index       = 0;
    uint16_t                                rgb_feature_id           = 0;
    // Function numbers, not feature indexes: 0 is a valid function in HID++, so a zero here
    // doesn't mean absent. For the power functions, has_power_functions carries that information.
    uint8_t                                 fn_set_effect            = 0;
    uint8_t                                 fn_sw_control            = 0;
    uint8_t                                 fn_power_config          = 0;
    uint8_t                                 fn_power_mode            = 0;
    bool                                    has_power_functions      = false;
    bool                                    is_color_led_effects     = false;
    // Test this before reading the two fields below. Their defaults, false and 0, look the same as
    // a ramp that was read and found to be off.
    bool                                    sleep_ramp_known         = false;
    bool                                    sleep_ramp_enabled       = false;
    uint8_t                                 sleep_ramp_s             = 0;
    // Tells a template that was obtained from the {0, 0} default, which the two bytes alone can't
    // do.
    bool                                    has_effect_cards         = false;
    uint8_t                                 effect_card_template[2]  = {0, 0};
    std::vector<HIDPP20Cluster>             clusters;
    // Per-key zones are 16 bits wide while headset zones are 8, so moving values from one list to
    // the other can cut off the high byte.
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

// One idle-settings group: used on battery or on external power.
struct HIDPP20IdleGroup
{
    // These defaults equal the starting values of the controller's own dim, idle and sleep members
    // (off, 50, 60 s, sleep off, 300 s). Change both places together, or behaviour will depend on
    // whether settings were applied.
    bool dim_when_idle   = false;
    int  dim_brightness  = 50;
    int  idle_timeout_s  = 60;
    bool allow_sleep     = false;
    int  sleep_timeout_s = 300;
};

// The optional, hand-written settings section "LogitechHIDPP20IdleSettings".
struct HIDPP20IdleSettings
{
    // False in a default-constructed record, so a missing section can be told from one that spells
    // out the default values.
    bool             present            = false;
    bool             force_host_mode    = false;
    bool             show_unmapped_leds = false;
    HIDPP20IdleGroup on_battery;
    HIDPP20IdleGroup plugged_in;
};

// One per-key write of the frame being painted.
struct PerKeyWrite
{
    // params has 16 bytes because a 20-byte long HID++ report spends 4 on report id, device index,
    // feature index and function. length says how many of the 16 count; the rest stay zero.
    uint8_t              function   = 0;
    uint8_t              params[16] = {};
    uint64_t             length     = 0;
    std::vector<uint8_t> keys;
    bool                 acked = false;
};

// Outcome of one per-key frame commit.
struct FrameResult
{
    // Starts false, so an early return of a default result reads as not committed. The two lists
    // are kept apart so a caller can find unconfirmed keys: written {4, 5, 6} with confirmed {4,
    // 6} leaves 5.
    bool                 committed = false;
    std::vector<uint8_t> confirmed_keys;
    std::vector<uint8_t> written_keys;
};

// One per-key colour: key id (low byte used) and its colour.
struct HIDPP20PerKeyColor
{
    // Ids that differ only above the low byte land on the same key: 0x0104 and 0x0004 both become
    // 0x04.
    uint32_t  key_id = 0;
    rgb_color colour = 0;
};

// Keys of one key type for a very long (0x8080) frame.
struct HIDPP20KeyGroup
{
    uint16_t                        key_type = 0;
    std::vector<HIDPP20PerKeyColor> entries;
};

// One acknowledged-transaction retry policy.
struct SendAckedPolicy
{
    // There is room for eight delays. In a brace-initialised policy the slots left out become 0,
    // so a short list means no delay past its end, not a repeat of the last one. Positional
    // initialisers follow the member order, so inserting a field here shifts the values after it.
    uint16_t    delays[8];
    uint8_t     attempts;
    uint16_t    window_ms;
    bool        flush_first;
    bool        busy_retry;
    const char* name;
};

namespace HIDPP20Policy
{
// extern is needed because a namespace-scope const is otherwise private to each source file. With
// it, the policies have one definition and one address, and can be passed by reference for as long
// as the program runs.
extern const SendAckedPolicy Reliable;
extern const SendAckedPolicy Probe;
extern const SendAckedPolicy FirstContact;
extern const SendAckedPolicy Bluetooth;
}

// Quirk bits of HIDPP20DeviceInfo::quirks.
constexpr uint32_t HIDPP20_QUIRK_KEEP_ONBOARD_MODE = 0x10;

// Painters hold CallMutex() for their whole run, and since it is recursive, methods called from
// inside a paint may lock it again. The narrower mutexes (write, queue, frame, power, info) each
// cover one piece of state. The callbacks can re-enter the code that installed them, so think
// through the lock order before calling one with a mutex held.
class LogitechHIDPP20Controller
{
public:
    static constexpr int     DRAIN_BUDGET      = 64;
    static constexpr int     OFFLINE_THRESHOLD = 10;
    // Length of a long HID++ report: 4 header bytes plus the 16 parameter bytes that
    // PerKeyWrite::params holds.
    static constexpr size_t  STANDARD_SIZE     = 20;
    // The larger of the two frame sizes. QueuedAnswer::report and the answer buffer of Call have
    // the same 64 bytes, so raise them together.
    static constexpr size_t  CENTURION_SIZE    = 64;

    // write_mutex is shared ownership, so controllers that talk through the same receiver can be
    // given one mutex and their writes won't interleave; it lives until the last holder is gone. A
    // null very_long_handle means there is no separate handle for very long frames.
    LogitechHIDPP20Controller(hid_device* handle, const char* node_path, uint8_t device_index, bool via_receiver,
                              std::shared_ptr<std::mutex> write_mutex, uint16_t usage_page,
                              hid_device* very_long_handle = nullptr, bool is_bluetooth = false);
    // The three threads must be joined before the members go away. Destroying a joinable
    // std::thread ends the program, and members are destroyed in reverse order, so mutexes and
    // condition variables declared after a thread would vanish while it still used them.
    ~LogitechHIDPP20Controller();

    // Apart from the threads and mutexes, `building` points into this very object, so a copy would
    // write its discovery results into the original. Deleting the copies also suppresses the
    // implicit moves, so an instance stays at one address.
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
    // The [64] in the parameter list is only documentation: the array decays to a pointer and no
    // size is checked. Pass a buffer of at least 64 bytes even when a few are of interest.
    int  Call(uint8_t feature_index, uint8_t function, const uint8_t* params, size_t length, uint8_t answer[64],
              const SendAckedPolicy& policy);
    int  SetSWControl(uint8_t mode, uint8_t flags);
    void SetRGBPowerMode(uint8_t mode);
    void UpgradeSWControl();
    bool ClaimSWControl();
    bool ClaimSWControlWithRetries(const std::string& reason, bool reset);
    // Stores the callback without a lock, so install it before a thread that may invoke it is
    // running. Whatever the callback captures has to outlive its use by this controller.
    void SetClaimCallback(std::function<bool()> callback) { claim_callback = std::move(callback); }
    void SetRepaintCallback(std::function<void()> callback) { repaint_callback = std::move(callback); }

    // Identification and feature discovery.
    bool        Probe();
    std::string Identify();
    // Translates a 16-bit feature id into the 8-bit index that the write and call methods expect.
    // The HID++ root feature answers 0 for a feature the device lacks, so check for 0 before using
    // the result: sent as an index, it would address the root feature.
    uint8_t     GetFeatureIndex(uint16_t feature_id, const SendAckedPolicy& policy);
    void        EnumerateCenturionFeatureSet(uint8_t feature_set_index);
    void        ProbeCenturion();
    bool        ReadDeviceName();
    bool        ReadCenturionName(std::string& name);
    std::string ProductStringForPath();
    void        ReadDeviceType();
    void        ReadDeviceIdentity();
    void        LogFeatureSummary();
    void        ReprobeSubDevice();
    std::string BuildNodeKey() const;
    void        SaveInfoSnapshot();
    void        ReadProfileSector();
    void        ReadFirmwareTimers();
    void        ReadSleepRampConfig();
    // Static, so it judges the text alone and can be used before a device has answered.
    static bool IsDefaultName(const std::string& name);

    // Lighting capability discovery.
    void   DiscoverRgbEffects();
    void   DiscoverEffectCards();
    void   DiscoverHeadsetZones();
    void   DiscoverPerKeyZones();
    void   EnumeratePerKey8080();
    void   ReadKeyboardLayout();
    size_t ReadKeyPage(uint8_t feature_index, uint16_t key_type, uint16_t known_count, std::vector<uint8_t>& key_ids,
                       bool verbose);

    // Per-key frame stream.
    void        SendPerKeyWrite(uint8_t feature_index, uint8_t function, const uint8_t* params, size_t length,
                                const std::vector<uint8_t>& keys);
    int         ReadPerKeyAck(int timeout_ms, uint8_t feature_index);
    int         MatchPerKeyAck(uint8_t function, const uint8_t* data, std::vector<uint8_t>& keys);
    FrameResult SendFrameEnd();
    void        ResetFrameState();
    // The painter receives the frame by non-const reference, so it may change the colours it is
    // handed. StopFrameWriter has to come before anything the painter captures is destroyed.
    void        StartFrameWriter(std::function<void(std::vector<uint32_t>&)> painter);
    // Only one frame can be pending, not a queue, so this suits a stream where the newest picture
    // matters and not one where each frame has to be shown.
    void        SubmitFrame(const std::vector<uint32_t>& colours);
    void        StopFrameWriter();
    bool        ScheduleRetryPaint();
    // Monotonic time of the next retry paint in ns of Clock::Now(); 0 none.
    int64_t     GetRetryPaintDeadline() const { return retry_paint_deadline.load(); }
    // Reads a plain member that changes with the frame traffic. From a thread other than the
    // painting one, hold CallMutex() for the call; the same goes for the latency and very long
    // window getters.
    uint64_t    GetAckWindow() const { return ack_window; }
    float       GetAckLatencyMs() const { return ack_latency_ms; }

    // Very long (0x8080) frames.
    bool     WriteVeryLongFrame(const std::vector<HIDPP20KeyGroup>& groups);
    // Both counts are passed by reference, so initialise them before the first call: their
    // contents can matter as input as well as output.
    int      ReadVeryLongAck(int timeout_ms, uint64_t& acknowledged, uint64_t& rejected);
    bool     CommitVeryLongFrame(uint64_t& acknowledged, uint64_t& rejected);
    uint64_t GetVeryLongWindow() const { return vlong_window; }

    // Effect and per-key lighting commands.
    void SetClusterEffect(uint8_t cluster_index, uint8_t effect_index, uint16_t effect_id, uint8_t red, uint8_t green,
                          uint8_t blue, uint16_t period, uint8_t intensity, uint8_t extra, uint8_t persist);
    void FillPerKeyRange(rgb_color colour);
    void WritePerKeyColors(const std::vector<HIDPP20PerKeyColor>& entries);
    void WriteHeadsetZones(const std::vector<rgb_color>& colours);
    void DoKeyboardFamilyPerKeyPrep();
    void DoObservedPerKeyPrep();

    // Power and idle settings.
    void                        WritePowerConfig(uint16_t idle_s, uint16_t sleep_s);
    // Callers hold IdleSettingsMutex() from the load until they have read what they need.
    static void                 LoadIdleSettings(HIDPP20IdleSettings& record);
    // A reference parameter needs only the forward declaration from json_fwd.hpp; code that
    // defines or calls this with real values needs the full nlohmann header.
    static HIDPP20IdleGroup     ReadIdleGroup(const nlohmann::json& value);
    // Static and handed out by reference, so controllers share one record and a change is seen by
    // the others. Copy the needed values out instead of keeping the reference after the mutex is
    // released.
    static HIDPP20IdleSettings& GetIdleSettings();
    // Not recursive: since callers of LoadIdleSettings already hold it, nothing called between the
    // load and the last read may lock it again, or the thread deadlocks on itself.
    static std::mutex&          IdleSettingsMutex();

    // Power and idle management, run by the power manager thread.
    void PowerManagerPass(); // one pass of the thread, without its 50 ms pause
    void onUserActivity(bool active);
    void Wake();
    bool QueryExternalPower();
    void ApplyIdleSettings();

    // Event watcher, power manager thread and reconnection.
    void StartEventWatcher();
    void StartPowerManager();
    void StopPowerManager();
    void Reconnect();
    void Rediscover();
    void AdoptDeviceName(const std::string& name);
    // One slot, where the last writer wins: storing 1 and then 2 before it is consumed leaves only
    // 2. Since 0 is the starting value, it can't be used as an event of its own.
    void SetPendingLinkEvent(int32_t event) { pending_link_event = event; }

    // Accessors. Threads other than the power manager's read `info` under
    // ReadInfo(): rediscovery publishes a new record under the exclusive side.
    HIDPP20DeviceInfo& GetInfo() { return info; }
    // The lock lasts as long as the returned object, so keep it in a named variable; called as a
    // bare statement it is released at once. Don't call it again on a thread that already holds
    // either side, because std::shared_mutex isn't recursive.
    std::shared_lock<std::shared_mutex> ReadInfo() const { return std::shared_lock<std::shared_mutex>(info_mutex); }
    // Copies the string without locking, so a thread other than the power manager's calls it while
    // holding ReadInfo(). Locking in here would take the shared side twice on that thread.
    std::string        GetSerial() const { return info.serial; }
    bool               IsRediscovering() const { return rediscovering.load(); }
    // Index 0 is the root feature's, which leaves it free to mean that no bridge was found.
    bool               HasBridge() const { return bridge_index != 0; }
    uint8_t            GetBridgeIndex() const { return bridge_index; }
    uint16_t           GetBridgeMtu() const { return bridge_mtu; }
    uint8_t            GetCenturionReportId() const { return cent_report_id; }
    bool               IsCenturionAddressed() const { return cent_addressed; }
    int                GetGeneration() const { return generation.load(); }
    void               MarkAdopted();
    bool               IsOnline() const { return online.load(); }
    uint8_t            GetLastError() const { return last_error; }
    int                GetFailedCalls() const { return failed_calls.load(); }
    // Returns the live member, not a copy; copy it if the text has to survive a later change of
    // the prefix.
    const std::string& GetLogPrefix() const { return log_prefix; }
    // Reads and clears in one atomic step, so of two threads asking at once only one gets true.
    // Several requests before a call collapse into one repaint, and a caller that gets true has to
    // see the repaint through, since the request is gone.
    bool               TakeRepaintRequest() { return repaint_requested.exchange(false); }
    uint8_t            TakeRetryPaintCount();
    int                GetPowerState();
    int                GetBrightnessPercent() const { return brightness_percent.load(); }
    bool               IsDeepSleepReported() const { return deep_sleep_reported.load(); }
    bool               IsFrameWriterRunning() const { return frame_thread_running.load(); }
    const std::string& GetNodePath() const { return node_path; }
    // Held by the adapter's painters for their whole run; recursive.
    std::recursive_mutex& CallMutex() { return call_mutex; }
    // Under CallMutex(): a claim left the software-control upgrade pending.
    bool               IsUpgradePending() const { return upgrade_pending; }
    // Under CallMutex(): true once per such claim, marking the per-key preparation done.
    bool               TakePerKeyPreparation();

    // Link set-up, filled by discovery.
    void SetCenturion(uint8_t report_id, bool addressed, uint8_t device_addr);
    void SetBridge(uint8_t index, uint8_t route = 0, uint16_t mtu = 0);

private:
    // Tests set the state other threads own (power state, fired retry paints).
    friend struct HIDPP20ControllerTestAccess;

    // Keeps the read's return value beside the bytes, so a consumer can judge the answer as the
    // original reader would. Neither member has an initialiser: fill both before queueing, and
    // don't read report bytes beyond what was received.
    struct QueuedAnswer
    {
        uint8_t report[64];
        int     result;
    };

    // The battery index is stored separately because it lives in the controller and not in
    // HIDPP20DeviceInfo; restoring info alone would leave it out of step. valid tells a filled
    // entry from one that operator[] on the map has just created.
    struct InfoSnapshot
    {
        HIDPP20DeviceInfo info;
        uint8_t           battery_feature_index = 0;
        bool              valid                 = false;
    };

    // Counters of one statistics period.
    struct LinkStats
    {
        uint64_t          frames          = 0;
        uint64_t          partial         = 0;
        uint64_t          aborted         = 0;
        uint64_t          no_frame_end    = 0;
        uint64_t          acks_lost       = 0;
        Clock::time_point period_start{};
    };

    struct VeryLongStats
    {
        uint64_t          frames          = 0;
        uint64_t          aborted         = 0;
        uint64_t          acks_lost       = 0;
        uint64_t          writes_rejected = 0;
        uint64_t          commits_failed  = 0;
        Clock::time_point period_start{};
    };

    // Holds its own copy of the parameters, so an entry stays usable after the caller's buffer is
    // gone. It fits 20 bytes at most, and those past length are indeterminate.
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
    void StopThreads();
    // Returns a reference, so the result has to be an object that outlives the call, such as the
    // constants in HIDPP20Policy, and not a policy built locally.
    const SendAckedPolicy& FirstContactPolicy() const;
    // Reads and drops pending reports with `timeout_ms` reads; how many were read.
    int  DrainInput(int timeout_ms, int limit);
    void SetNamePrefix();
    void ComputeQuirks();
    void DiscoverLighting();
    void LookUpControlFeatures();
    // Appends the name's 16-byte chunks (function 1 with the offset); false when one fails.
    bool ReadNameChunks(uint8_t feature_index, size_t length, size_t answer_length, std::string& text);
    bool HasLighting() const;
    void ReplayClaimPipeline();
    // Books a per-key write acknowledgement or write error for `feature_index`;
    // false when the answer is neither.
    bool BookPerKeyAnswer(uint8_t feature_index, uint8_t rf, uint8_t rb, const uint8_t* data);
    void FrameWriterLoop();
    // Writes under write_mutex on the main or the very long handle.
    int  WriteOn(hid_device* target, const uint8_t* buf, size_t size);
    void ReprobeSubDeviceStaged();
    // Clears what feature and lighting discovery fill, identity aside.
    static void ForgetDiscovered(HIDPP20DeviceInfo& record);
    // Runs `steps` with discovery filling a copy of `info`, then publishes the
    // copy whole; `rediscovering` is set meanwhile when `rediscover` is.
    void RebuildInfo(const std::function<void()>& steps, bool rediscover = true);
    void EventWatcherLoop();
    void PowerManagerLoop();
    // Waits `ms` on the clock unless `running` is cleared; false when it was.
    bool PauseWhile(const std::atomic<bool>& running, int ms);
    // The effects feature's index and power functions, read under the shared side.
    struct PowerFeature
    {
        uint8_t rgb_index           = 0;
        bool    has_power_functions = false;
        uint8_t fn_power_mode       = 0;
        uint8_t fn_power_config     = 0;
    };
    // Returns copies, so the caller can go on to slow device calls without holding the shared
    // lock, which would make a rebuild wait to publish.
    PowerFeature ReadPowerFeature() const;

    // Members are initialised in the order they are declared here, not in the order of the
    // constructor's parameters, so an initialiser may depend only on members above it.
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
    std::map<std::string, InfoSnapshot> info_cache;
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
    // Read by the painters while a re-probe may bump it.
    std::atomic<int32_t>              generation{0};
    std::string                       log_prefix;
    std::thread                       watcher_thread;
    std::atomic<bool>                 event_watcher_running{false};
    // The deque is not thread-safe by itself, so touch it with this mutex held. Waits on queue_cv
    // need to re-check the queue, because a condition variable can wake without a notification.
    std::mutex                        queue_mutex;
    std::condition_variable_any       queue_cv;
    std::deque<QueuedAnswer>          answer_queue;
    std::thread                       power_thread;
    std::atomic<bool>                 power_thread_running{false};
    // -1 lies outside the 0 and 1 that a bool converts to, so nothing pending stays distinct from
    // both active and idle.
    std::atomic<int32_t>              pending_activity{-1};
    std::atomic<int32_t>              pending_link_event{0};
    std::atomic<bool>                 power_status_stale{false};
    std::atomic<bool>                 online{true};
    std::atomic<int32_t>              failed_calls{0};
    std::atomic<int32_t>              power_state{0};
    std::mutex                        power_mutex;
    std::atomic<bool>                 deep_sleep_reported{false};
    std::atomic<int32_t>              frameend_failures{0};
    std::atomic<int32_t>              brightness_percent{100};
    int32_t                           dim_step = 0;
    Clock::time_point                 next_dim_step{};
    Clock::time_point                 sleep_deadline{};
    Clock::time_point                 last_settings_check{};
    Clock::time_point                 last_power_query{};
    // Three idle and sleep pairs follow, and they aren't interchangeable. This one and the fw_
    // pair start at 60 and 300, while the device_ pair starts at 0 and so matches neither until it
    // is set.
    uint16_t                          idle_timeout_s         = 60;
    uint16_t                          sleep_timeout_s        = 300;
    uint16_t                          fw_idle_timeout_s      = 60;
    uint16_t                          fw_sleep_timeout_s     = 300;
    uint16_t                          device_idle_timeout_s  = 0;
    uint16_t                          device_sleep_timeout_s = 0;
    bool                              dim_enabled            = false;
    int32_t                           dim_brightness         = 50;
    bool                              sleep_allowed          = false;
    bool                              external_power         = false;
    // The logged_ values start at -1, which no real state, percentage or timeout takes, so the
    // first comparison always counts as a change.
    int32_t                           logged_external_power  = -1;
    int32_t                           logged_dim_brightness  = -1;
    int32_t                           logged_idle_timeout_s  = -1;
    int32_t                           logged_sleep_timeout_s = -1;
    // Wider than a byte on purpose: it holds each status from 0 to 255 and still has -1 for no
    // status yet, which a uint8_t would turn into 255.
    int16_t                           last_power_status      = -1;
    std::atomic<uint8_t>              battery_feature_index{0};
    std::vector<uint8_t>              frame_pending_leds;
    std::vector<PerKeyWrite>          inflight_writes;
    std::vector<uint8_t>              acked_leds;
    std::map<uint8_t, uint64_t>       unmatched_acks;
    // Received minus matched gives the acknowledgements that paired with no write: 10 received and
    // 8 matched leaves 2.
    uint64_t                          acks_received = 0;
    uint64_t                          acks_matched  = 0;
    bool                              frame_aborted = false;
    Clock::time_point                 frame_start{};
    float                             ack_latency_ms       = 0.0f;
    uint8_t                           pacing_probe_counter = 0;
    uint64_t                          frame_bytes          = 0;
    // The per-key stream starts with a window of 8 and the very long stream with 1. Each has its
    // own clean counter, so trouble on one needn't slow the other.
    uint64_t                          ack_window           = 8;
    uint8_t                           window_clean_count   = 0;
    LinkStats                         perkey_stats;
    uint64_t                          vlong_window             = 1;
    uint8_t                           vlong_window_clean_count = 0;
    VeryLongStats                     vlong_stats;
    uint8_t                           vlong_last_error = 0;
    std::function<void(std::vector<uint32_t>&)> frame_callback;
    std::thread                       frame_thread;
    std::atomic<bool>                 frame_thread_running{false};
    std::mutex                        frame_mutex;
    std::condition_variable_any       frame_cv;
    std::vector<uint32_t>             pending_frame;
    // A separate flag, because an empty pending_frame can't show whether nothing was submitted or
    // a frame with no colours was.
    bool                              frame_pending = false;
    std::function<void()>             repaint_callback;
    std::function<bool()>             claim_callback;
    std::string                       fallback_name;
    // Guards `info` against a rebuild's publication; discovery fills `*building`.
    mutable std::shared_mutex         info_mutex;
    // Points at info outside a rebuild, so discovery code can write through it in both cases. It
    // has to point back at info before the rebuild's copy goes out of scope, on failure too, or
    // later discovery writes into dead memory.
    HIDPP20DeviceInfo*                building = &info;
    std::mutex                        rebuild_mutex;
    // Whoever ends a pause early should clear the running flag with this held and then notify.
    // Otherwise a thread that has just tested the flag, but isn't waiting yet, misses the wake-up
    // and sleeps its full time.
    std::mutex                        pause_mutex;
    std::condition_variable_any       pause_cv;
};
