#pragma once

// Hubs whose channels run hardware effects of their own. Every zone carries an
// independent copy of the device's modes except Direct. While the device's
// Direct mode is active the LED hooks stream colours and no effect is sent;
// with any other device mode each zone runs its own selected mode or, when it
// has none, the device's mode.

#include "RGBController.h"

#include <cstdint>

class NZXTPerZoneModesAdapter : public RGBController
{
protected:
    // direct_value: the mode value that marks Direct (never sent as an effect).
    explicit NZXTPerZoneModesAdapter(int32_t direct_value);

    // Appends a copy of every device mode but Direct to every zone's mode
    // list, in device order. Run once, after the zones and the modes exist.
    void AddPerZoneModes();

    bool DirectModeActive() const;

    // The mode zone_idx runs: its own per-zone mode when its index lies in the
    // zone's list, else the device's active mode; nullptr while Direct is
    // active, for a zone that does not exist, or with no valid mode at all.
    const mode* ZoneEffect(uint32_t zone_idx) const;

    // Direct: DeviceUpdateLEDs; otherwise DeviceUpdateZoneMode for each zone.
    void DeviceUpdateMode() override;
    // SendZoneEffect with ZoneEffect(zone_idx) when there is one.
    void DeviceUpdateZoneMode(uint32_t zone_idx) override;

    // Sends one channel's hardware effect; called under the device mutex.
    virtual void SendZoneEffect(uint32_t zone_idx, const mode& effect) = 0;

private:
    int32_t direct_value;
};
