#pragma once

#include "CMARGBGen2A1Controller.h"
#include "RGBController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Mode values beside the controller's own effects 0-9.
enum cm_argb_gen2_a1_mode_value : int32_t
{
    CM_ARGB_GEN2_A1_MODE_CUSTOM     = 0xC0,
    CM_ARGB_GEN2_A1_MODE_MULTILAYER = 0xFE,
    CM_ARGB_GEN2_A1_MODE_DIRECT     = 0xFF,
};

// Which port and channel a zone stands for.
struct CMARGBGen2A1ZoneKey
{
    uint32_t port        = 0;
    uint8_t  sub_channel = 0;    // 0 for a Gen1 zone
    uint8_t  is_gen2     = 0;

    bool operator==(const CMARGBGen2A1ZoneKey&) const = default;
};

// A zone's effect and colours kept across a rebuild of the zones.
struct CMARGBGen2A1ZoneSnapshot
{
    CMARGBGen2A1ZoneKey    key;
    int32_t                effect = -1;
    std::vector<rgb_color> colors;
};

class RGBController_CMARGBGen2A1Controller : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMARGBGen2A1Controller(CMARGBGen2A1Controller* controller_ptr);
    void SetConfiguration(const nlohmann::json& values) override;
    ~RGBController_CMARGBGen2A1Controller() override;

    // Effect names of the overlay phases, and back (fallback for any other text).
    static std::string OverlayEffectName(uint8_t code);
    static uint8_t     ParseOverlayEffectName(const std::string& text, uint8_t fallback);
    // Milliseconds to the controller's 100 ms interval steps.
    static uint8_t     OverlayIntervalUnits(long long ms);

protected:
    void DeviceConfigureDevice() override;
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceUpdateZoneMode(uint32_t zone_idx) override;
    void DeviceSaveMode() override;
    void DeviceSetConfiguration() override;

private:
    void ReadControllerState();
    void SetupZones();
    std::vector<CMARGBGen2A1ZoneSnapshot> SnapshotZones() const;
    const CMARGBGen2A1ZoneSnapshot* FindZoneSnapshot(const std::vector<CMARGBGen2A1ZoneSnapshot>& snapshots,
                                                     const CMARGBGen2A1ZoneKey&                   key) const;
    void SetupLEDs();
    void ReadHardwareState();
    void ApplyEffectRecord(mode& m, const CMARGBGen2A1EffectRecord& record) const;
    int  FindModeByCode(const std::vector<mode>& list, int32_t code) const;
    std::vector<std::vector<rgb_color>> SaveZoneColors() const;
    void RestoreZoneColors(const std::vector<std::vector<rgb_color>>& saved);
    std::vector<CMARGBGen2A1ChannelColors> BuildRealtimeColors() const;
    void UploadZoneCustomColors(uint32_t zone_idx);
    void SendZoneEffect(uint32_t zone_idx, const mode& m);
    bool SendOverlayState(uint8_t enabled, uint8_t interval);
    bool EnsureMultilayer(uint8_t flag);
    void ResolveZoneModes();
    // The zone's key and port record, null when either is missing or the port is not present.
    const CMARGBGen2A1Port* PresentPortOf(uint32_t zone_idx) const;
    // The colours a frame or an upload carries for a zone: its first LEDs, at
    // most 60; empty when they do not fit the colour array.
    std::vector<rgb_color> ZoneColors(uint32_t zone_idx) const;
    // Colours from a zone's start to the next zone's start, held to the colour array.
    std::vector<rgb_color> ZoneColorRun(std::size_t zone_idx) const;
    // The first min(size, LED count) colours at the zone's start, when they fit.
    void PutZoneColors(std::size_t zone_idx, const std::vector<rgb_color>& from);
    uint32_t Gen1Fallback(uint32_t port) const;
    const mode* ActiveMode() const;

    // Device configuration
    void BuildDeviceConfiguration();
    void ApplyDeviceConfiguration();

    std::unique_ptr<CMARGBGen2A1Controller> controller;
    uint32_t                                gen1_size[CM_ARGB_GEN2_A1_MAX_PORTS]            = {0, 0, 0};
    uint8_t                                 gen1_size_configured[CM_ARGB_GEN2_A1_MAX_PORTS] = {0, 0, 0};
    std::vector<CMARGBGen2A1ZoneKey>        zone_keys;
    std::vector<int32_t>                    zone_effects;
    uint8_t                                 multilayer       = 0xFF;
    uint32_t                                last_effect      = 1;
    uint8_t                                 overlay_enabled  = 0;
    uint8_t                                 overlay_interval = 50;
    std::array<CMARGBGen2A1OverlayTable, CM_ARGB_GEN2_A1_MAX_PORTS> overlay_tables{};
    uint8_t                                 overlay_dirty[CM_ARGB_GEN2_A1_MAX_PORTS] = {0, 0, 0};
};
