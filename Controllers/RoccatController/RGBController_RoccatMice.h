/*
 * Each class ties one protocol controller to the update callbacks of RGBController. RoccatAdapter
 * owns the controller and stops the update thread before deleting it, so these classes need no
 * destructor of their own. A colour change arrives in DeviceUpdateLEDs, and zone and single-LED
 * changes fall back to it unless an adapter overrides them. A mode change arrives in
 * DeviceUpdateMode where a class declares it.
 */
#pragma once

// The adapters of the Roccat mice, the Sense Aimo mat, the Horde Aimo
// keyboard and the Elo headset.

#include "RoccatAdapter.h"
#include "RoccatBurstController/RoccatBurstController.h"
#include "RoccatBurstProAirController/RoccatBurstProAirController.h"
#include "RoccatEloController/RoccatEloController.h"
#include "RoccatHordeAimoController/RoccatHordeAimoController.h"
#include "RoccatKoneAimoController/RoccatKoneAimoController.h"
#include "RoccatKoneProAirController/RoccatKoneProAirController.h"
#include "RoccatKoneXPController/RoccatKoneXPController.h"
#include "RoccatKovaController/RoccatKovaController.h"
#include "RoccatSenseAimoController/RoccatSenseAimoController.h"

// Serves two mice that differ in LED count: the Burst Core detector passes 1 and the Burst Pro
// detector passes 2.
class RGBController_RoccatBurst : public RoccatAdapter<RoccatBurstController>
{
public:
    RGBController_RoccatBurst(RoccatBurstController* controller_ptr, uint32_t led_count);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    uint32_t led_count;
};

class RGBController_RoccatKonePro : public RoccatAdapter<RoccatKoneProController>
{
public:
    explicit RGBController_RoccatKonePro(RoccatKoneProController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};

class RGBController_RoccatBurstProAir : public RoccatAdapter<RoccatBurstProAirController>
{
public:
    explicit RGBController_RoccatBurstProAir(RoccatBurstProAirController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};

class RGBController_RoccatKoneProAir : public RoccatAdapter<RoccatKoneProAirController>
{
public:
    explicit RGBController_RoccatKoneProAir(RoccatKoneProAirController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};

class RGBController_RoccatKoneXP : public RoccatAdapter<RoccatKoneXPController>
{
public:
    explicit RGBController_RoccatKoneXP(RoccatKoneXPController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    // Kept per adapter, so a failure on one mouse does not affect the logging for another.
    bool read_failure_logged = false;
};

class RGBController_RoccatKoneAimo : public RoccatAdapter<RoccatKoneAimoController>
{
public:
    explicit RGBController_RoccatKoneAimo(RoccatKoneAimoController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    // Together with DeviceUpdateSingleLED this replaces the adapter's fallback, which would run
    // DeviceUpdateLEDs for the whole device on a change to one zone or LED.
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SetZone(uint32_t zone_idx, uint32_t first_slot);

    std::vector<uint32_t> zone_channels;
    std::vector<uint32_t> led_channels;
};

class RGBController_RoccatKova : public RoccatAdapter<RoccatKovaController>
{
public:
    explicit RGBController_RoccatKova(RoccatKovaController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};

class RGBController_RoccatSenseAimo : public RoccatAdapter<RoccatSenseAimoController>
{
public:
    explicit RGBController_RoccatSenseAimo(RoccatSenseAimoController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    // Starts false with each new adapter, so a device that is detected again begins with a fresh
    // state.
    bool read_failure_logged = false;
};

class RGBController_RoccatHordeAimo : public RoccatAdapter<RoccatHordeAimoController>
{
public:
    explicit RGBController_RoccatHordeAimo(RoccatHordeAimoController* controller_ptr);

protected:
    // With no zone or single-LED override here, those updates also end in this method through the
    // adapter's fallbacks.
    void DeviceUpdateLEDs() override;
};

class RGBController_RoccatElo : public RoccatAdapter<RoccatEloController>
{
public:
    explicit RGBController_RoccatElo(RoccatEloController* controller_ptr);

protected:
    // The sole update callback declared here; a change to one LED or zone resends the headset's
    // colour through it.
    void DeviceUpdateLEDs() override;
};
