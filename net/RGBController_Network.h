#pragma once

#include <cstdint>
#include <string>

#include "RGBController.h"

class NetworkClient;

// Stands for one controller of a server: every update and configuration
// request becomes a packet to the server; configuration changes then fetch
// the description again so the local copy matches.
class RGBController_Network : public RGBController
{
public:
    RGBController_Network(NetworkClient* client, uint32_t id);
    ~RGBController_Network() override;

    uint32_t GetID() const { return controller_id; }

    void SetHidden(bool hidden) override;
    void SetCustomMode() override;
    void SetConfiguration(const nlohmann::json& values) override;
    void SetZoneConfiguration(int zone_idx, const nlohmann::json& values) override;

    void UpdateLEDs() override;
    void UpdateZoneLEDs(uint32_t zone_idx) override;
    void UpdateSingleLED(uint32_t led_idx) override;
    void UpdateMode() override;
    void UpdateZoneMode(uint32_t zone_idx) override;
    void SaveMode() override;

    void ClearSegments(int zone_idx) override;
    void AddSegment(int zone_idx, segment new_segment) override;
    void ConfigureZone(int zone_idx, zone new_zone) override;
    void ResizeZone(int zone_idx, int new_size) override;
    void ConfigureDevice(uint32_t new_flags, std::string new_display_name) override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceUpdateZoneMode(uint32_t zone_idx) override;
    void DeviceSaveMode() override;

private:
    // Runs an update hook under the shared data lock and, below version 6,
    // signals the local callbacks the server would otherwise report.
    template <class Hook>
    void RunUpdate(Hook&& hook, uint32_t reason);
    // True when this thread holds the data lock already (an update request
    // of ours, or the base class's update thread).
    bool LockHeldHere();
    void ReRead();

    NetworkClient* client;
    uint32_t       controller_id;
};
