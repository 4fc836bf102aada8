#pragma once

// Protocol object of one device on the Razer control protocol: 90-byte
// reports in 91-byte feature reports, acknowledgement and reply polling, the
// device queries and the discovery of the lighting effects it supports.

#include "Controllers/Common/PacedThread.h"
#include "platform/DeviceGuard.h"
#include "RazerDevices.h"

#include <hidapi/hidapi.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

inline constexpr const char* RAZER_DEVICE_GUARD_NAME = "Global\\RazerLinkReadWriteGuardMutex";
// Longest wait for another program's exchange before a report is skipped.
constexpr long long RAZER_GUARD_TIMEOUT_MS = 1000;

constexpr std::size_t RAZER_REPORT_SIZE      = 90;
constexpr std::size_t RAZER_FEATURE_SIZE     = RAZER_REPORT_SIZE + 1;
constexpr std::size_t RAZER_ARGUMENTS_SIZE   = 80;
// Colour frame of the addressable controller, sent on the second interface.
constexpr std::size_t RAZER_ADDRESSABLE_FRAME_SIZE = 321;
constexpr std::size_t RAZER_ADDRESSABLE_CHANNELS   = 6;

// Offsets in the feature report (byte 0 is the report id).
enum
{
    RAZER_OFS_STATUS         = 1,
    RAZER_OFS_TRANSACTION_ID = 2,
    RAZER_OFS_DATA_SIZE      = 6,
    RAZER_OFS_COMMAND_CLASS  = 7,
    RAZER_OFS_COMMAND_ID     = 8,
    RAZER_OFS_ARGUMENTS      = 9,
    RAZER_OFS_CRC            = 89,
};

// Reply status: 0 and 1 still busy, above 1 finished, 2 finished successfully.
constexpr uint8_t RAZER_STATUS_SUCCESS = 0x02;

enum razer_effect_id : uint8_t
{
    RAZER_EFFECT_NONE       = 0,
    RAZER_EFFECT_STATIC     = 1,
    RAZER_EFFECT_BREATHING  = 2,
    RAZER_EFFECT_SPECTRUM   = 3,
    RAZER_EFFECT_WAVE       = 4,
    RAZER_EFFECT_REACTIVE   = 5,
    RAZER_EFFECT_RIPPLE     = 6,
    RAZER_EFFECT_STARLIGHT  = 7,
    RAZER_EFFECT_CUSTOM     = 8,
    RAZER_EFFECT_FIRE       = 9,
};

using RazerFeatureReport = std::array<uint8_t, RAZER_FEATURE_SIZE>;

// XOR of report bytes 2 to 87 (feature-report bytes 3 to 88).
uint8_t RazerReportCrc(const uint8_t* feature_report);

class RazerDeviceGuard : public NamedDeviceGuard
{
public:
    explicit RazerDeviceGuard(long long timeout_ms = RAZER_GUARD_TIMEOUT_MS)
        : NamedDeviceGuard(RAZER_DEVICE_GUARD_NAME, timeout_ms)
    {
    }
};

class RazerController
{
public:
    // Owns both handles; dev_second may be the same handle as dev.
    RazerController(hid_device* dev, hid_device* dev_second, const char* path, uint16_t pid, std::string name);
    ~RazerController();

    RazerController(const RazerController&)            = delete;
    RazerController& operator=(const RazerController&) = delete;

    std::size_t GetDeviceIndex() const;
    uint32_t    GetDeviceType() const;
    std::string GetName() const;
    std::string GetDeviceLocation() const;
    uint8_t     GetMaxBrightness() const;
    void        SetWaitForAck(bool wait);

    // Fills in the check byte and sends; the hidapi result (negative when
    // nothing went out, also when the guard could not be taken in time).
    int  SendReport(uint8_t* feature_report);
    // Sends and polls for the finished reply of the same command; true when
    // one was read into reply.
    bool SendAndWaitReply(uint8_t* request, uint8_t* reply);

    // Empty when the device gave no reply.
    std::string GetFirmwareString();
    std::string GetSerialString();
    void        GetKeyboardInfo(uint8_t* layout, uint8_t* variant);
    std::string GetKeyboardLayoutName();
    uint8_t     GetKeyboardLayoutType();
    std::string GetVariantName();
    std::size_t GetPairedDevicePIDs(uint16_t* pids, std::size_t capacity);

    bool SupportsBreathing() const;
    bool SupportsWave() const;
    bool SupportsReactive() const;
    bool SupportsRipple() const;
    bool SupportsStarlight() const;
    bool SupportsFire() const;

    // Lighting commands; the matrix kind of the table entry picks the form.
    // Nothing is read back (unless acknowledgements are awaited).
    void SetModeOff();
    void SetModeStatic(uint8_t r, uint8_t g, uint8_t b);
    void SetModeBreathingOneColor(uint8_t r, uint8_t g, uint8_t b);
    void SetModeBreathingTwoColors(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2);
    void SetModeBreathingRandom();
    void SetModeSpectrumCycle();
    void SetModeWave(uint8_t direction);
    void SetModeReactive(uint8_t speed, uint8_t r, uint8_t g, uint8_t b);
    void SetModeRipple(uint8_t r, uint8_t g, uint8_t b);
    void SetModeStarlightOneColor(uint8_t speed, uint8_t r, uint8_t g, uint8_t b);
    void SetModeStarlightTwoColors(uint8_t speed, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                                   uint8_t b2);
    void SetModeStarlightRandom(uint8_t speed);
    void SetModeFire();
    void SetModeCustomFrame();
    void SetBrightness(uint8_t value);
    // Colours of positions first..last of a row, three bytes each; missing bytes go out black.
    void SetCustomFrameRow(uint8_t row, uint8_t first, uint8_t last, std::span<const uint8_t> rgb);
    // The whole frame, row-major; positions beyond the list go out black.
    void SetDirect(std::span<const rgb_color> colors);
    void SetAddressableZoneSizes(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4, uint8_t c5, uint8_t c6);

    static std::string LayoutName(uint8_t code);
    static uint8_t     LayoutType(uint8_t code);
    static std::string VariantName(uint8_t code);

private:
    RazerFeatureReport NewReport(uint8_t command_class, uint8_t command_id, uint8_t data_size) const;
    RazerFeatureReport NewReplyBuffer() const;
    // The caller holds `mutex`.
    int  SendReportLocked(uint8_t* feature_report);
    bool SendAndWaitReplyLocked(uint8_t* request, uint8_t* reply);
    // One query exchange under the mutex; false (logged once) when no reply was read.
    bool Query(RazerFeatureReport& request, RazerFeatureReport& reply, long long before_ms, long long after_ms);
    void DiscoverEffects();
    // Which command family the effect operations take.
    bool UsesStandardEffects() const;
    bool UsesExtendedEffects() const;
    std::span<const uint8_t> LegacyLeds() const;
    void SendCommand(uint8_t command_class, uint8_t command_id, std::span<const uint8_t> args,
                     uint8_t data_size);
    void SendCommand(uint8_t command_class, uint8_t command_id, std::span<const uint8_t> args);
    void SendExtendedEffect(std::span<const uint8_t> args);
    // Per LED of a legacy model: the colour (when given) then the effect (when given).
    void SendLegacyPerLed(const uint8_t* rgb, int effect);
    void SendAddressableRow(uint8_t row, uint8_t last, std::span<const uint8_t> rgb);
    void KeepAliveStep();
    void LogOnce(std::atomic<bool>& flag, const char* what);

    hid_device*        dev;
    hid_device*        dev_second;
    uint16_t           pid;
    uint8_t            transaction_id = 0;
    bool               wait_for_ack   = false;
    std::mutex         mutex;
    uint8_t            led_id         = 0;
    bool               effects_known  = false;
    std::array<bool, 256> effect_supported{};
    std::string        location_path;
    std::string        name;
    std::size_t        device_index   = 0;
    uint8_t            report_id      = 0;
    uint8_t            reply_report_id = 0;
    uint8_t            matrix_kind    = 0;
    DeviceGuardManager guard_manager;
    std::atomic<bool>  guard_timeout_logged{false};
    std::atomic<bool>  query_failure_logged{false};
    std::unique_ptr<PacedThread> keepalive_thread;    // last: it stops before the rest goes
};
