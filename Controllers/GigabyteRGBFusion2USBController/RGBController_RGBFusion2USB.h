/*
 * Presents one board's lighting as zones, modes and a JSON configuration, and turns updates into
 * calls on the controller. Construction runs in a fixed order: modes, then the layout, which also
 * builds and applies the configuration, then zones, since zones are sized from the layout slots
 * and the Gen2 state. Later updates read the zones and resolve a mode for each one, falling back
 * to the device mode when a zone has none active.
 */
#pragma once

#include "RGBController.h"
#include "RGBFusion2USBController.h"
#include "RGBFusion2USBLayouts.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

class SettingsManagerInterface;

class RGBController_RGBFusion2USB : public RGBController
{
public:
    // Takes ownership of the controller; `detector_name` names the settings
    // section whose legacy keys are removed once.
    RGBController_RGBFusion2USB(RGBFusion2USBController* controller_ptr, std::string detector_name);
    // Saves to flash only when persist is set and the active mode carries the manual save flag;
    // this must come before the controller is released.
    ~RGBController_RGBFusion2USB() override;

    // The settings store the legacy-key removal works on; without one it is skipped.
    static void SetSettingsManager(SettingsManagerInterface* settings);

    void SetupZones();

    // Board layout.
    void SelectLayout();
    // Swaps the slots of headers 9 and 10 for resized copies, so the shared board table stays
    // unchanged; a count of 0 leaves a slot alone.
    void AdjustOnboardLedCounts(uint8_t kind, uint8_t variant);
    void RemoveUnsupportedModes(uint32_t mask);
    size_t                                GetLayoutIndex() const { return table_index; }
    const std::string&                    GetLayoutBoard() const { return layout_board; }
    uint32_t                              GetCapability() const { return capability; }

    // Device configuration.
    void BuildConfiguration();
    // Pass false while SelectLayout runs, because the constructor builds the zones right
    // afterwards.
    void ApplyConfiguration(bool rebuild_zones);
    static std::string SanitizeCalibration(const std::string& text);
    const RGBFusion2USBHeaderSlot* FindArgbSlot(int output, const std::vector<RGBFusion2USBProbeResult>& results) const;
    const RGBFusion2USBHeaderSlot* FindCalibrationSlot(int index) const;
    bool                           PersistOnExit() const { return persist; }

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
    void        SetupModes();
    const mode* ActiveMode() const;
    // The active mode for a zone or LED update; null (after a full update)
    // while a whole-board mode is active.
    const mode* PartialUpdateMode();
    const mode& ZoneMode(const zone& z, const mode& device_mode) const;
    // Leaves ApplyEffect to the caller, so a full update can queue several zones and apply once.
    void        SendZone(const zone& z, const mode& zone_mode);
    void        SaveToFlash();
    const RGBFusion2USBHeaderSlot* StripSlot(int output) const;
    // Counts up to the first null entry, so slots must be packed from the front.
    size_t      SlotCount() const;
    void        RemoveLegacySettings();
    // Logs a new run of failed sends once (the protocol class logs nothing).
    void        ReportFailedSends();

    static void AddBoolEntry(nlohmann::json& schema, nlohmann::json& configuration, const std::string& key,
                             const std::string& title, const std::string& description, bool value, int order);
    static void AddCalibrationEntry(nlohmann::json& schema, nlohmann::json& configuration, const std::string& key,
                                    const std::string& title, const std::string& text, int order);

    std::string                                           detector_name;
    std::unique_ptr<RGBFusion2USBController>              controller;
    uint8_t                                               device_num   = 0;
    rgb_color                                             black        = 0;
    bool                                                  gen2_active  = false;
    uint8_t                                               gen2_selection = 0;
    // Set while a whole-board effect plays; the next per-zone update then blanks that header
    // first.
    bool                                                  whole_board  = false;
    bool                                                  persist      = false;

    size_t                                                table_index  = 0;
    uint16_t                                              product_id   = 0;
    // Non-owning pointers into the board table or into owned_slots.
    std::array<const RGBFusion2USBHeaderSlot*, RGBFUSION2_MAX_SLOTS> layout{};
    uint32_t                                              capability   = 0;
    uint8_t                                               layout_device_num = 0;
    std::string                                           layout_board;
    // Keeps the resized copies alive for as long as layout points at them.
    std::vector<std::unique_ptr<RGBFusion2USBHeaderSlot>> owned_slots;
    uint32_t                                              reported_failure_runs = 0;
};
