#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Nine colour orders in this order: D_LED1, D_LED2, D_LED3, D_LED4, onboard
// ARGB 1, onboard ARGB 2, extra A, extra B, mainboard.
struct RGBFusion2USBCalibration
{
    std::string d_led1, d_led2, d_led3, d_led4, onboard1, onboard2, extra_a, extra_b, mainboard;
};

// Chained "Gen2" ARGB devices found on one output.
struct RGBFusion2USBProbeResult
{
    uint8_t               count = 0;
    std::vector<uint16_t> leds;
    int32_t               total = 0;
};

// The controller's answer to command 0x60.
struct RGBFusion2USBInfoReport
{
    std::array<uint8_t, 64> raw{};
    uint8_t                 device_num   = 0;
    uint8_t                 gen2_probe   = 0;
    uint8_t                 layout_variant = 0;
    uint8_t                 layout_kind  = 0;
    std::array<uint8_t, 6>  led_codes{};
    uint8_t                 feature_flags = 0;
    std::string             product;
    std::string             firmware;
    std::string             chip_id;
    uint32_t                cal_extra_a   = 0;
    uint32_t                cal_d_led1    = 0;
    uint32_t                cal_d_led2    = 0;
    uint32_t                cal_mainboard = 0;
    uint32_t                cal_extra_b   = 0;
};

std::optional<RGBFusion2USBInfoReport>  ParseRGBFusion2USBInfo(const uint8_t* data, int length);
// D_LED3, D_LED4, onboard ARGB 1 and 2 from the IT5711's command 0x61 reply.
std::optional<std::array<uint32_t, 4>>  ParseRGBFusion2USBExtraCalibration(const uint8_t* data, int length);
std::optional<RGBFusion2USBProbeResult> ParseRGBFusion2USBProbe(const uint8_t* data, int length);

// Colour order text of a calibration word ("OFF", "GRB", "INVALID") and back.
std::string RGBFusion2USBCalibrationText(uint32_t word);
bool        RGBFusion2USBCalibrationValid(uint32_t word);

// Internal USB lighting controller of Gigabyte boards (ITE IT8297, IT5702,
// IT82950, IT5711) and the GC-USB, spoken to through 64-byte feature reports.
class RGBFusion2USBController
{
public:
    static constexpr uint16_t PID_GC_USB  = 0xA100;
    static constexpr uint16_t PID_IT5702  = 0x5702;
    static constexpr uint16_t PID_IT5711  = 0x5711;
    static constexpr uint16_t PID_IT8297  = 0x8297;
    static constexpr uint16_t PID_IT82950 = 0x8950;

    static constexpr size_t   REPORT_SIZE      = 64;
    static constexpr uint8_t  REPORT_ID        = 0xCC;
    static constexpr int      ALL_HEADERS      = -1;
    static constexpr int      LEDS_PER_STRIP_REPORT = 19;
    // Strip offsets are 16-bit byte offsets: three bytes per LED.
    static constexpr int      MAX_STRIP_LEDS   = 0xFFFF / 3;
    static constexpr uint8_t  MAX_GEN2_DEVICES = 15;

    enum Output : int
    {
        OUTPUT_D_LED1 = 0,
        OUTPUT_D_LED2,
        OUTPUT_D_LED3,
        OUTPUT_D_LED4,
        OUTPUT_ONBOARD1,
        OUTPUT_ONBOARD2,
    };

    RGBFusion2USBController(hid_device* dev, const char* path, std::string name, uint16_t product_id);
    ~RGBFusion2USBController();

    RGBFusion2USBController(const RGBFusion2USBController&)            = delete;
    RGBFusion2USBController& operator=(const RGBFusion2USBController&) = delete;

    std::string GetDeviceName();
    std::string GetDeviceLocation();
    std::string GetDeviceDescription();
    std::string GetFWVersion();
    std::string GetSerial();
    uint16_t    GetProductID() const { return product_id; }
    uint8_t     GetDeviceNum();
    uint8_t     GetLayoutKind();
    uint8_t     GetLayoutVariant();
    bool        IsIT5711() const { return product_id == PID_IT5711; }
    bool        IsGCUSB() const { return product_id == PID_GC_USB; }

    bool        ReadInformation();
    // Whether the last information report read was valid.
    bool        HasInformation();
    // Runs of consecutive failed sends so far, and the command of the last
    // report that was not sent; the class reports nothing itself.
    uint32_t    GetFailedSendRuns();
    uint8_t     GetLastFailedCommand();
    void        ResetEffects();
    void        SetLEDEffect(int header, int effect, unsigned int speed, uint8_t brightness, bool random,
                             const rgb_color* color);
    void        ApplyEffect();
    void        SetLedCount(unsigned int c1, unsigned int c2, unsigned int c3, unsigned int c4, unsigned int c5,
                            unsigned int c6);
    bool        SetDirectMode(int header, bool direct);
    void        SetStripColors(int header, const rgb_color* colors, int count);

    bool        ProbeGen2Strips(uint8_t outputs);
    std::vector<RGBFusion2USBProbeResult> GetGen2ProbeResults();
    int         ProbeOutputCount() const { return IsIT5711() ? 4 : 2; }

    RGBFusion2USBCalibration GetCalibration();
    bool        SetCalibration(const RGBFusion2USBCalibration& calibration);

    bool        SupportsFlashSave();
    bool        SupportsGen2Probe();
    bool        SendFlagReport(uint8_t value);
    bool        SaveToFlash();

    // The output whose strip data a header carries (any unlisted header: D_LED1).
    static Output HeaderOutput(int header);
    // Index of a header's LED-count group (0-5).
    static int    HeaderGroup(int header);
    static uint8_t LedCountCode(unsigned int count);

private:
    bool     Send(const uint8_t* data, size_t length);
    int      GetReport(uint8_t* buffer);
    bool     CalibrationReadyLocked();
    uint32_t AllHeadersMask() const;

    std::recursive_mutex                  lock;
    HidDevice                             dev;
    uint16_t                              product_id;
    std::string                           location;
    std::string                           name;

    std::optional<RGBFusion2USBInfoReport> info;
    bool                                  extra_valid = false;
    // D_LED1, D_LED2, D_LED3, D_LED4, onboard 1, onboard 2, extra A, extra B, mainboard.
    std::array<uint32_t, 9>               calibration{};
    std::array<uint8_t, 6>                led_codes{};
    int32_t                               direct_mask  = -1;
    uint32_t                              pending_mask = 0;
    std::vector<RGBFusion2USBProbeResult> probe_results;
    bool                                  sends_failing       = false;
    uint32_t                              failed_send_runs    = 0;
    uint8_t                               last_failed_command = 0;
};
