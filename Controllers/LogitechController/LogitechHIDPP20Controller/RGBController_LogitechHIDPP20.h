#pragma once

#include "LogitechHIDPP20Controller.h"
#include "RGBController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The 0x8080 address of one LED; {0, 0} when no key addresses it.
struct HIDPP20KeyRef
{
    uint16_t key_type = 0;
    uint8_t  key_id   = 0;

    bool operator==(const HIDPP20KeyRef&) const = default;
};

// The device model face of one HID++ 2.0 device: modes from its effects,
// zones from its per-key ids, key types or clusters, and colour output that
// sends only what changed plus a few refresh LEDs per frame.
class RGBController_LogitechHIDPP20 : public RGBController
{
public:
    RGBController_LogitechHIDPP20(LogitechHIDPP20Controller* controller, std::function<void()> release_callback);
    ~RGBController_LogitechHIDPP20() override;

    bool UsesPerKey8080() const;

    // Painters, run by the controller's threads and by the hooks.
    void PaintPerKeyFrame(std::vector<uint32_t>& frame);
    void RepaintAll();
    bool ClaimAndReapply();

    // Device hooks; public so the frame writer and tests can drive them.
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

    // Per LED: the device's zone or key id (0 when it cannot be addressed).
    const std::vector<uint16_t>&      GetLedZoneIds() const { return led_zone_ids; }
    const std::vector<HIDPP20KeyRef>& GetLedKeys() const { return led_keys; }
    const std::vector<int32_t>&       GetZoneToLed() const { return zone_to_led; }

    static uint16_t SpeedToPeriod(uint32_t speed);
    static uint16_t RipplePeriod(uint32_t speed);

private:
    using LedList = std::vector<std::pair<std::string, uint16_t>>;

    // What the painters read of `info`, copied under its shared side.
    struct Lighting
    {
        bool     has_perkey          = false;
        bool     has_zones           = false;
        bool     is_headset          = false;
        bool     has_perkey_8080     = false;
        bool     has_effect_cards    = false;
        bool     has_power_functions = false;
        uint8_t  hidpp_type          = 0;
        uint8_t  perkey_v1_index     = 0;
        uint8_t  perkey_v2_index     = 0;
        uint8_t  disable_keys_index  = 0;
        uint8_t  wireless_status     = 0;
        uint16_t rgb_feature_id      = 0;
        uint16_t model_pids[2]       = {0, 0};
        uint32_t quirks              = 0;
    };

    Lighting ReadLighting() const;
    std::vector<HIDPP20Cluster> ReadClusters() const;
    bool     UsesPerKey8080(const Lighting& l) const;
    void     BuildModes(const HIDPP20DeviceInfo& info);

    void SetupZones(const HIDPP20DeviceInfo& info);
    void SetupPerKeyKeyboard(const HIDPP20DeviceInfo& info);
    void SetupZones8080(const HIDPP20DeviceInfo& info);
    void AddZone(const std::string& zone_name, uint32_t zone_type, uint32_t height, uint32_t width,
                 const uint32_t* map, const LedList& zone_leds);
    void PushZone(const std::string& zone_name, uint32_t zone_type, uint32_t count, matrix_map map);

    const mode* ActiveMode() const;
    bool        AsleepNotAllowed(const Lighting& l);
    void        ResetRetryPaint();
    void        CheckGeneration();
    void        ScaleBrightness(std::vector<uint32_t>& frame) const;
    void        WriteHeadset();
    void        PaintVeryLongFrame(std::vector<uint32_t> frame);
    void        PaintClusters(const mode& m);
    void        SendClusterMode(const mode& m, const Lighting& l);
    void        PreparePerKey(const Lighting& l);
    // Static black on every cluster that has the static effect.
    void        ClustersStaticBlack(uint8_t persist);
    // Sends the ids paint_entries[first, end), all of `colour`, as ranges and id lists.
    void        SendColourGroup(uint8_t f, uint32_t colour, size_t first, size_t end);

    std::unique_ptr<LogitechHIDPP20Controller> controller;
    bool                                       saving_mode = false;
    std::vector<uint16_t>                      led_zone_ids;
    std::vector<int32_t>                       zone_to_led;
    std::vector<uint32_t>                      last_sent;
    int32_t                                    last_generation = 0;
    uint64_t                                   refresh_cursor  = 0;
    std::vector<HIDPP20KeyRef>                 led_keys;
    std::function<void()>                      release_callback;
    std::string                                log_prefix;
    // Scratch of PaintPerKeyFrame, kept so frames reuse their capacity.
    std::vector<std::pair<uint32_t, uint8_t>>  paint_entries;
    std::vector<HIDPP20PerKeyColor>            paint_singles;
    std::vector<uint8_t>                       paint_loose;
    std::vector<uint8_t>                       paint_keys;
};
