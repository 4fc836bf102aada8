#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "RGBControllerTypes.h"

class RGBController;

// The lock and condition an idle update thread sleeps on. Shared, so that a
// wake-up handed to another thread never outlives them.
struct UpdateThreadWake
{
    std::mutex              mutex;
    std::condition_variable cv;
};

// While one lives, the wake-ups that update requests made on this thread would
// give idle update threads are gathered, and handed together to one waker
// thread when it ends: a frame loop over many devices pays one thread wake-up,
// not one per device. The requests themselves are marked at once, as always.
class UpdateWakeDeferral
{
public:
    UpdateWakeDeferral();
    // Gathers into the caller's storage, which keeps its capacity from one
    // deferral to the next: a frame loop then allocates nothing here.
    explicit UpdateWakeDeferral(std::vector<std::shared_ptr<UpdateThreadWake>>& storage);
    ~UpdateWakeDeferral();
    UpdateWakeDeferral(const UpdateWakeDeferral&)            = delete;
    UpdateWakeDeferral& operator=(const UpdateWakeDeferral&) = delete;

    void Add(std::shared_ptr<UpdateThreadWake> wake);
    // Hands on what was gathered so far, by every deferral open on this thread.
    static void FlushAllOnThisThread();

private:
    void Flush();

    std::vector<std::shared_ptr<UpdateThreadWake>>  own;
    std::vector<std::shared_ptr<UpdateThreadWake>>& wakes;
    UpdateWakeDeferral*                             outer;
};

// Called with (registered argument, update event code, device that changed).
typedef void (*update_callback)(void* arg, uint32_t update_reason, RGBController* controller);

// Update event codes handed to update callbacks.
enum rgbcontroller_update_reason : uint32_t
{
    RGBCONTROLLER_UPDATE_REASON_UPDATELEDS          = 0,
    RGBCONTROLLER_UPDATE_REASON_UPDATEMODE          = 1,
    RGBCONTROLLER_UPDATE_REASON_SAVEMODE            = 2,
    RGBCONTROLLER_UPDATE_REASON_CONFIGUREZONE       = 3,
    RGBCONTROLLER_UPDATE_REASON_CLEARSEGMENTS       = 4,
    RGBCONTROLLER_UPDATE_REASON_ADDSEGMENT          = 5,
    RGBCONTROLLER_UPDATE_REASON_HIDDEN              = 6,
    RGBCONTROLLER_UPDATE_REASON_UNHIDDEN            = 7,
    RGBCONTROLLER_UPDATE_REASON_SETCONFIGURATION    = 8,
    RGBCONTROLLER_UPDATE_REASON_SETZONECONFIGURATION = 9,
    RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE     = 10,
};

// Largest colour vector SetupColors lays out; zone sizes can come from a peer
// or a file, and a device with more LEDs than this does not exist.
static constexpr uint32_t RGBCONTROLLER_MAX_COLORS = 0x100000;

// Longest WaitForDeviceUpdates blocks before it gives up with a warning.
static constexpr long long RGBCONTROLLER_UPDATE_WAIT_TIMEOUT_MS = 60000;

// What every consumer of a device calls. Declaration order is the slot order.
class RGBControllerInterface
{
public:
    virtual std::string            GetName()                                                            = 0;
    virtual std::string            GetVendor()                                                          = 0;
    virtual std::string            GetDescription()                                                     = 0;
    virtual std::string            GetVersion()                                                         = 0;
    virtual std::string            GetSerial()                                                          = 0;
    virtual std::string            GetLocation()                                                        = 0;

    virtual std::string            GetDisplayName()                                                     = 0;
    virtual device_type            GetDeviceType()                                                      = 0;
    virtual uint32_t               GetFlags()                                                           = 0;
    virtual bool                   GetHidden()                                                          = 0;
    virtual void                   SetHidden(bool hidden)                                               = 0;

    virtual zone                   GetZone(uint32_t zone_idx)                                           = 0;
    virtual int                    GetZoneActiveMode(uint32_t zone_idx)                                 = 0;
    virtual rgb_color              GetZoneLEDColor(uint32_t zone_idx, uint32_t led_idx)                 = 0;
    virtual rgb_color*             GetZoneColorsPointer(uint32_t zone_idx)                              = 0;
    virtual std::size_t            GetZoneCount()                                                       = 0;
    virtual std::string            GetZoneDisplayName(uint32_t zone_idx)                                = 0;
    virtual uint32_t               GetZoneFlags(uint32_t zone_idx)                                      = 0;
    virtual uint32_t               GetZoneLEDsCount(uint32_t zone_idx)                                  = 0;
    virtual uint32_t               GetZoneLEDsMax(uint32_t zone_idx)                                    = 0;
    virtual uint32_t               GetZoneLEDsMin(uint32_t zone_idx)                                    = 0;
    virtual ::matrix_map           GetZoneMatrixMap(uint32_t zone_idx)                                  = 0;
    virtual const uint32_t*        GetZoneMatrixMapData(uint32_t zone_idx)                              = 0;
    virtual uint32_t               GetZoneMatrixMapHeight(uint32_t zone_idx)                            = 0;
    virtual uint32_t               GetZoneMatrixMapWidth(uint32_t zone_idx)                             = 0;

    virtual std::size_t            GetZoneModeCount(uint32_t zone_idx)                                  = 0;
    virtual uint32_t               GetZoneModeBrightness(uint32_t zone_idx, uint32_t mode_idx)          = 0;
    virtual uint32_t               GetZoneModeBrightnessMax(uint32_t zone_idx, uint32_t mode_idx)       = 0;
    virtual uint32_t               GetZoneModeBrightnessMin(uint32_t zone_idx, uint32_t mode_idx)       = 0;
    virtual rgb_color              GetZoneModeColor(uint32_t zone_idx, uint32_t mode_idx, uint32_t color_idx) = 0;
    virtual uint32_t               GetZoneModeColorMode(uint32_t zone_idx, uint32_t mode_idx)           = 0;
    virtual std::size_t            GetZoneModeColorsCount(uint32_t zone_idx, uint32_t mode_idx)         = 0;
    virtual uint32_t               GetZoneModeColorsMax(uint32_t zone_idx, uint32_t mode_idx)           = 0;
    virtual uint32_t               GetZoneModeColorsMin(uint32_t zone_idx, uint32_t mode_idx)           = 0;
    virtual uint32_t               GetZoneModeDirection(uint32_t zone_idx, uint32_t mode_idx)           = 0;
    virtual uint32_t               GetZoneModeFlags(uint32_t zone_idx, uint32_t mode_idx)               = 0;
    virtual std::string            GetZoneModeName(uint32_t zone_idx, uint32_t mode_idx)                = 0;
    virtual uint32_t               GetZoneModeSpeed(uint32_t zone_idx, uint32_t mode_idx)               = 0;
    virtual uint32_t               GetZoneModeSpeedMax(uint32_t zone_idx, uint32_t mode_idx)            = 0;
    virtual uint32_t               GetZoneModeSpeedMin(uint32_t zone_idx, uint32_t mode_idx)            = 0;

    virtual std::string            GetZoneName(uint32_t zone_idx)                                       = 0;
    virtual std::size_t            GetZoneSegmentCount(uint32_t zone_idx)                               = 0;
    virtual uint32_t               GetZoneSegmentFlags(uint32_t zone_idx, uint32_t segment_idx)         = 0;
    virtual uint32_t               GetZoneSegmentLEDsCount(uint32_t zone_idx, uint32_t segment_idx)     = 0;
    virtual ::matrix_map           GetZoneSegmentMatrixMap(uint32_t zone_idx, uint32_t segment_idx)     = 0;
    virtual const uint32_t*        GetZoneSegmentMatrixMapData(uint32_t zone_idx, uint32_t segment_idx) = 0;
    virtual uint32_t               GetZoneSegmentMatrixMapHeight(uint32_t zone_idx, uint32_t segment_idx) = 0;
    virtual uint32_t               GetZoneSegmentMatrixMapWidth(uint32_t zone_idx, uint32_t segment_idx) = 0;
    virtual std::string            GetZoneSegmentName(uint32_t zone_idx, uint32_t segment_idx)          = 0;
    virtual uint32_t               GetZoneSegmentStartIndex(uint32_t zone_idx, uint32_t segment_idx)    = 0;
    virtual uint32_t               GetZoneSegmentType(uint32_t zone_idx, uint32_t segment_idx)          = 0;
    virtual uint32_t               GetZoneStartIndex(uint32_t zone_idx)                                 = 0;
    virtual uint32_t               GetZoneType(uint32_t zone_idx)                                       = 0;

    virtual uint32_t               GetLEDsInZone(uint32_t zone_idx)                                     = 0;
    virtual void                   SetZoneActiveMode(uint32_t zone_idx, int mode_idx)                   = 0;
    virtual void                   SetZoneLEDColor(uint32_t zone_idx, uint32_t led_idx, rgb_color color) = 0;
    virtual void                   SetZoneModeBrightness(uint32_t zone_idx, uint32_t mode_idx, uint32_t brightness) = 0;
    virtual void                   SetZoneModeColor(uint32_t zone_idx, uint32_t mode_idx, uint32_t color_idx, rgb_color color) = 0;
    virtual void                   SetZoneModeColorMode(uint32_t zone_idx, uint32_t mode_idx, uint32_t color_mode) = 0;
    virtual void                   SetZoneModeColorsCount(uint32_t zone_idx, uint32_t mode_idx, std::size_t count) = 0;
    virtual void                   SetZoneModeDirection(uint32_t zone_idx, uint32_t mode_idx, uint32_t direction) = 0;
    virtual void                   SetZoneModeSpeed(uint32_t zone_idx, uint32_t mode_idx, uint32_t speed) = 0;
    virtual bool                   SupportsPerZoneModes()                                               = 0;

    virtual std::size_t            GetModeCount()                                                       = 0;
    virtual uint32_t               GetModeBrightness(uint32_t mode_idx)                                 = 0;
    virtual uint32_t               GetModeBrightnessMax(uint32_t mode_idx)                              = 0;
    virtual uint32_t               GetModeBrightnessMin(uint32_t mode_idx)                              = 0;
    virtual rgb_color              GetModeColor(uint32_t mode_idx, uint32_t color_idx)                  = 0;
    virtual uint32_t               GetModeColorMode(uint32_t mode_idx)                                  = 0;
    virtual std::size_t            GetModeColorsCount(uint32_t mode_idx)                                = 0;
    virtual uint32_t               GetModeColorsMax(uint32_t mode_idx)                                  = 0;
    virtual uint32_t               GetModeColorsMin(uint32_t mode_idx)                                  = 0;
    virtual uint32_t               GetModeDirection(uint32_t mode_idx)                                  = 0;
    virtual uint32_t               GetModeFlags(uint32_t mode_idx)                                      = 0;
    virtual std::string            GetModeName(uint32_t mode_idx)                                       = 0;
    virtual uint32_t               GetModeSpeed(uint32_t mode_idx)                                      = 0;
    virtual uint32_t               GetModeSpeedMax(uint32_t mode_idx)                                   = 0;
    virtual uint32_t               GetModeSpeedMin(uint32_t mode_idx)                                   = 0;

    virtual void                   SetModeBrightness(uint32_t mode_idx, uint32_t brightness)            = 0;
    virtual void                   SetModeColor(uint32_t mode_idx, uint32_t color_idx, rgb_color color) = 0;
    virtual void                   SetModeColorMode(uint32_t mode_idx, uint32_t color_mode)             = 0;
    virtual void                   SetModeColorsCount(uint32_t mode_idx, std::size_t count)             = 0;
    virtual void                   SetModeDirection(uint32_t mode_idx, uint32_t direction)              = 0;
    virtual void                   SetModeSpeed(uint32_t mode_idx, uint32_t speed)                      = 0;
    virtual int                    GetActiveMode()                                                      = 0;
    virtual void                   SetActiveMode(int mode_idx)                                          = 0;
    virtual void                   SetCustomMode()                                                      = 0;

    virtual std::size_t            GetLEDCount()                                                        = 0;
    virtual std::string            GetLEDName(uint32_t led_idx)                                         = 0;
    virtual std::string            GetLEDDisplayName(uint32_t led_idx)                                  = 0;
    virtual rgb_color              GetColor(uint32_t led_idx)                                           = 0;
    virtual rgb_color*             GetColorsPointer()                                                   = 0;
    virtual void                   SetColor(uint32_t led_idx, rgb_color color)                          = 0;
    virtual void                   SetAllColors(rgb_color color)                                        = 0;
    virtual void                   SetAllZoneColors(uint32_t zone_idx, rgb_color color)                 = 0;

    virtual nlohmann::json         GetConfigurationSchema()                                             = 0;
    virtual nlohmann::json         GetConfiguration()                                                   = 0;
    virtual void                   SetConfiguration(const nlohmann::json& values)                       = 0;
    virtual nlohmann::json         GetZoneConfigurationSchema(int zone_idx)                             = 0;
    virtual nlohmann::json         GetZoneConfiguration(int zone_idx)                                   = 0;
    virtual void                   SetZoneConfiguration(int zone_idx, const nlohmann::json& values)     = 0;

    virtual void                   RegisterUpdateCallback(update_callback new_callback, void* new_callback_arg) = 0;
    virtual void                   UnregisterUpdateCallback(void* callback_arg)                         = 0;
    virtual void                   ClearUpdateCallbacks()                                               = 0;
    virtual void                   SignalUpdate(uint32_t update_reason)                                 = 0;

    virtual void                   UpdateLEDs()                                                         = 0;
    virtual void                   UpdateZoneLEDs(uint32_t zone_idx)                                    = 0;
    virtual void                   UpdateSingleLED(uint32_t led_idx)                                    = 0;
    virtual void                   UpdateMode()                                                         = 0;
    virtual void                   UpdateZoneMode(uint32_t zone_idx)                                    = 0;
    virtual void                   SaveMode()                                                           = 0;

    virtual void                   ClearSegments(int zone_idx)                                          = 0;
    virtual void                   AddSegment(int zone_idx, segment new_segment)                        = 0;
    virtual void                   ConfigureZone(int zone_idx, zone new_zone)                           = 0;
    virtual void                   ResizeZone(int zone_idx, int new_size)                               = 0;
    virtual void                   ConfigureDevice(uint32_t new_flags, std::string new_display_name)    = 0;

    virtual ~RGBControllerInterface() = default;
};

class RGBController : public RGBControllerInterface
{
public:
    // Device data, guarded by access_mutex
    std::string              description;
    std::string              location;
    std::string              name;
    std::string              serial;
    std::string              vendor;
    std::string              version;
    std::string              configuration;
    std::string              display_name;
    int                      active_mode = 0;
    uint32_t                 flags       = 0;
    uint32_t                 type        = DEVICE_TYPE_UNKNOWN;
    std::vector<rgb_color>   colors;
    std::vector<led>         leds;
    std::vector<std::string> led_display_names;
    std::vector<mode>        modes;
    std::vector<zone>        zones;

    // Locks, update thread and callbacks
    std::shared_mutex            access_mutex;
    std::mutex                   device_mutex;
    // Started by the first update request; set and taken under wake->mutex.
    std::unique_ptr<std::thread> update_thread;
    std::atomic<bool>            leds_update_pending{false};
    std::atomic<bool>            mode_update_pending{false};
    std::atomic<bool>            update_thread_run{false};
    std::mutex                   update_state_mutex;
    std::condition_variable      update_state_cv;
    bool                         update_in_progress = false;
    std::mutex                   callback_mutex;
    std::vector<update_callback> update_callbacks;
    std::vector<void*>           update_callback_args;

    std::string                  device_path;

    RGBController();
    ~RGBController() override;

    RGBController(const RGBController&)            = delete;
    RGBController& operator=(const RGBController&) = delete;

    // Identity and device state
    std::string            GetName() override;
    std::string            GetVendor() override;
    std::string            GetDescription() override;
    std::string            GetVersion() override;
    std::string            GetSerial() override;
    std::string            GetLocation() override;

    std::string            GetDisplayName() override;
    device_type            GetDeviceType() override;
    uint32_t               GetFlags() override;
    bool                   GetHidden() override;
    void                   SetHidden(bool hidden) override;

    // Zones
    zone                   GetZone(uint32_t zone_idx) override;
    int                    GetZoneActiveMode(uint32_t zone_idx) override;
    rgb_color              GetZoneLEDColor(uint32_t zone_idx, uint32_t led_idx) override;
    rgb_color*             GetZoneColorsPointer(uint32_t zone_idx) override;
    std::size_t            GetZoneCount() override;
    // The same under the data lock, for threads other than the device's own
    // hooks: a resize may replace the zone list meanwhile.
    std::size_t            GetZoneCountShared();
    std::string            GetZoneDisplayName(uint32_t zone_idx) override;
    uint32_t               GetZoneFlags(uint32_t zone_idx) override;
    uint32_t               GetZoneLEDsCount(uint32_t zone_idx) override;
    uint32_t               GetZoneLEDsMax(uint32_t zone_idx) override;
    uint32_t               GetZoneLEDsMin(uint32_t zone_idx) override;
    ::matrix_map           GetZoneMatrixMap(uint32_t zone_idx) override;
    const uint32_t*        GetZoneMatrixMapData(uint32_t zone_idx) override;
    uint32_t               GetZoneMatrixMapHeight(uint32_t zone_idx) override;
    uint32_t               GetZoneMatrixMapWidth(uint32_t zone_idx) override;

    std::size_t            GetZoneModeCount(uint32_t zone_idx) override;
    uint32_t               GetZoneModeBrightness(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeBrightnessMax(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeBrightnessMin(uint32_t zone_idx, uint32_t mode_idx) override;
    rgb_color              GetZoneModeColor(uint32_t zone_idx, uint32_t mode_idx, uint32_t color_idx) override;
    uint32_t               GetZoneModeColorMode(uint32_t zone_idx, uint32_t mode_idx) override;
    std::size_t            GetZoneModeColorsCount(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeColorsMax(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeColorsMin(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeDirection(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeFlags(uint32_t zone_idx, uint32_t mode_idx) override;
    std::string            GetZoneModeName(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeSpeed(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeSpeedMax(uint32_t zone_idx, uint32_t mode_idx) override;
    uint32_t               GetZoneModeSpeedMin(uint32_t zone_idx, uint32_t mode_idx) override;

    std::string            GetZoneName(uint32_t zone_idx) override;
    std::size_t            GetZoneSegmentCount(uint32_t zone_idx) override;
    uint32_t               GetZoneSegmentFlags(uint32_t zone_idx, uint32_t segment_idx) override;
    uint32_t               GetZoneSegmentLEDsCount(uint32_t zone_idx, uint32_t segment_idx) override;
    ::matrix_map           GetZoneSegmentMatrixMap(uint32_t zone_idx, uint32_t segment_idx) override;
    const uint32_t*        GetZoneSegmentMatrixMapData(uint32_t zone_idx, uint32_t segment_idx) override;
    uint32_t               GetZoneSegmentMatrixMapHeight(uint32_t zone_idx, uint32_t segment_idx) override;
    uint32_t               GetZoneSegmentMatrixMapWidth(uint32_t zone_idx, uint32_t segment_idx) override;
    std::string            GetZoneSegmentName(uint32_t zone_idx, uint32_t segment_idx) override;
    uint32_t               GetZoneSegmentStartIndex(uint32_t zone_idx, uint32_t segment_idx) override;
    uint32_t               GetZoneSegmentType(uint32_t zone_idx, uint32_t segment_idx) override;
    uint32_t               GetZoneStartIndex(uint32_t zone_idx) override;
    uint32_t               GetZoneType(uint32_t zone_idx) override;

    uint32_t               GetLEDsInZone(uint32_t zone_idx) override;
    void                   SetZoneActiveMode(uint32_t zone_idx, int mode_idx) override;
    void                   SetZoneLEDColor(uint32_t zone_idx, uint32_t led_idx, rgb_color color) override;
    void                   SetZoneModeBrightness(uint32_t zone_idx, uint32_t mode_idx, uint32_t brightness) override;
    void                   SetZoneModeColor(uint32_t zone_idx, uint32_t mode_idx, uint32_t color_idx, rgb_color color) override;
    void                   SetZoneModeColorMode(uint32_t zone_idx, uint32_t mode_idx, uint32_t color_mode) override;
    void                   SetZoneModeColorsCount(uint32_t zone_idx, uint32_t mode_idx, std::size_t count) override;
    void                   SetZoneModeDirection(uint32_t zone_idx, uint32_t mode_idx, uint32_t direction) override;
    void                   SetZoneModeSpeed(uint32_t zone_idx, uint32_t mode_idx, uint32_t speed) override;
    bool                   SupportsPerZoneModes() override;

    // Modes
    std::size_t            GetModeCount() override;
    uint32_t               GetModeBrightness(uint32_t mode_idx) override;
    uint32_t               GetModeBrightnessMax(uint32_t mode_idx) override;
    uint32_t               GetModeBrightnessMin(uint32_t mode_idx) override;
    rgb_color              GetModeColor(uint32_t mode_idx, uint32_t color_idx) override;
    uint32_t               GetModeColorMode(uint32_t mode_idx) override;
    std::size_t            GetModeColorsCount(uint32_t mode_idx) override;
    uint32_t               GetModeColorsMax(uint32_t mode_idx) override;
    uint32_t               GetModeColorsMin(uint32_t mode_idx) override;
    uint32_t               GetModeDirection(uint32_t mode_idx) override;
    uint32_t               GetModeFlags(uint32_t mode_idx) override;
    std::string            GetModeName(uint32_t mode_idx) override;
    uint32_t               GetModeSpeed(uint32_t mode_idx) override;
    uint32_t               GetModeSpeedMax(uint32_t mode_idx) override;
    uint32_t               GetModeSpeedMin(uint32_t mode_idx) override;

    void                   SetModeBrightness(uint32_t mode_idx, uint32_t brightness) override;
    void                   SetModeColor(uint32_t mode_idx, uint32_t color_idx, rgb_color color) override;
    void                   SetModeColorMode(uint32_t mode_idx, uint32_t color_mode) override;
    void                   SetModeColorsCount(uint32_t mode_idx, std::size_t count) override;
    void                   SetModeDirection(uint32_t mode_idx, uint32_t direction) override;
    void                   SetModeSpeed(uint32_t mode_idx, uint32_t speed) override;
    int                    GetActiveMode() override;
    void                   SetActiveMode(int mode_idx) override;
    void                   SetCustomMode() override;

    // LEDs and colours
    std::size_t            GetLEDCount() override;
    std::string            GetLEDName(uint32_t led_idx) override;
    std::string            GetLEDDisplayName(uint32_t led_idx) override;
    rgb_color              GetColor(uint32_t led_idx) override;
    rgb_color*             GetColorsPointer() override;
    void                   SetColor(uint32_t led_idx, rgb_color color) override;
    void                   SetAllColors(rgb_color color) override;
    void                   SetAllZoneColors(uint32_t zone_idx, rgb_color color) override;

    // Device-specific configuration (JSON)
    nlohmann::json         GetConfigurationSchema() override;
    nlohmann::json         GetConfiguration() override;
    void                   SetConfiguration(const nlohmann::json& values) override;
    nlohmann::json         GetZoneConfigurationSchema(int zone_idx) override;
    nlohmann::json         GetZoneConfiguration(int zone_idx) override;
    void                   SetZoneConfiguration(int zone_idx, const nlohmann::json& values) override;

    // Update callbacks
    void                   RegisterUpdateCallback(update_callback new_callback, void* new_callback_arg) override;
    void                   UnregisterUpdateCallback(void* callback_arg) override;
    void                   ClearUpdateCallbacks() override;
    void                   SignalUpdate(uint32_t update_reason) override;

    // Update requests
    void                   UpdateLEDs() override;
    void                   UpdateZoneLEDs(uint32_t zone_idx) override;
    void                   UpdateSingleLED(uint32_t led_idx) override;
    void                   UpdateMode() override;
    void                   UpdateZoneMode(uint32_t zone_idx) override;
    void                   SaveMode() override;

    // Zone, segment and device configuration
    void                   ClearSegments(int zone_idx) override;
    void                   AddSegment(int zone_idx, segment new_segment) override;
    void                   ConfigureZone(int zone_idx, zone new_zone) override;
    void                   ResizeZone(int zone_idx, int new_size) override;
    void                   ConfigureDevice(uint32_t new_flags, std::string new_display_name) override;

    // Non-virtual operations
    // Effective LED count of a zone; no lock and no index check (for hooks).
    uint32_t               GetLEDsInZoneUnlocked(uint32_t zone_idx);
    // Copies a whole frame when the data lock is free at once and the size fits.
    bool                   TrySetColors(const std::vector<rgb_color>& new_colors);
    // Marks an LED update pending without signalling; returns the previous state.
    bool                   RequestLEDsUpdate();
    // Blocks until nothing is pending or running, at most 60 s.
    void                   WaitForDeviceUpdates();
    // Taken off every list but perhaps still held by a reader: stays readable,
    // its update thread stopped and its callbacks cleared, and from now on no
    // request reaches the hardware. Once only; the device is freed later.
    void                   Retire();
    bool                   IsRetired() const { return retired.load(); }
    // Stops the update thread and leaves access_mutex held exclusively.
    void                   Shutdown();
    // Shutdown of every device on this thread, their update threads all told
    // to stop first: a long list waits for its slowest hook, not for the sum.
    static void            ShutdownAll(const std::vector<RGBController*>& devices);
    // Lays colors out over the zones and recomputes every zone's pointers.
    void                   SetupColors();
    bool                   MatchesDescription(RGBController* other);

protected:
    // Device hooks, overridden by adapters
    virtual void           DeviceConfigureDevice();
    virtual void           DeviceConfigureZone(uint32_t zone_idx);
    virtual void           DeviceUpdateLEDs();
    virtual void           DeviceUpdateZoneLEDs(uint32_t zone_idx);
    virtual void           DeviceUpdateSingleLED(uint32_t led_idx);
    virtual void           DeviceUpdateMode();
    virtual void           DeviceUpdateZoneMode(uint32_t zone_idx);
    virtual void           DeviceSaveMode();
    virtual void           DeviceSetConfiguration();
    virtual void           DeviceSetZoneConfiguration(uint32_t zone_idx);

    // For a device that has no thread and must stay usable after Shutdown.
    void                   ReleaseShutdownLock();
    // Cleared by a device whose DeviceUpdateMode and DeviceUpdateLEDs keep the
    // empty defaults: its LED and mode requests have nothing to send, so they
    // start and wake no thread and leave nothing pending.
    bool                   update_hooks = true;
    // True on this device's update thread (inside the hooks it runs).
    bool                   OnUpdateThread() const;

private:
    void                   UpdateThreadFunction();
    bool                   WaitForUpdateRequest();
    void                   RunPendingHook(std::atomic<bool>& pending, void (RGBController::*hook)());
    void                   SetUpdateInProgress(bool in_progress);
    // Sets a pending flag and wakes the idle thread; returns the previous state.
    bool                   MarkPending(std::atomic<bool>& pending);
    // Starts the update thread unless it runs or the device is shut down; false
    // only when no thread could be made. Called under wake->mutex.
    bool                   StartUpdateThreadLocked();
    void                   StopUpdateThread();
    // Tells the update thread to end after its current hook; joins nothing.
    void                   AskUpdateThreadToStop();

    // Guards the idle thread's check of the flags and every change that must wake
    // it; held only around flag checks and stores, never around a hook.
    std::shared_ptr<UpdateThreadWake> wake = std::make_shared<UpdateThreadWake>();
    // Set by the update thread itself, so any thread can ask whether it is that thread.
    std::atomic<std::thread::id> update_thread_id{};
    // Set while Shutdown keeps access_mutex, so the destructor can release it.
    bool                    access_held_by_shutdown = false;
    std::atomic<bool>       retired{false};
};

// Display name of a device_type, "Unknown" for any value above 20.
std::string    GetDeviceTypeName(uint32_t type);

// Colour block of a device: u16 count (cut to 16 bits), then that many u32
// colours, little endian. No lock: callers hold access_mutex shared.
uint32_t       GetColorsDescriptionSize(RGBController* controller);
unsigned char* WriteColorsDescription(unsigned char* buffer, RGBController* controller);

// A device without hardware, holding a device read from a description or JSON.
class RGBController_Dummy : public RGBController
{
public:
    RGBController_Dummy();
    ~RGBController_Dummy() override;
};
