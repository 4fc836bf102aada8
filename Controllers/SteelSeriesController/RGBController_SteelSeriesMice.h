/*
 * Declares adapters that turn colour, zone and mode updates into calls on a protocol object owned
 * by the SteelSeriesAdapter base. Updates read the adapter's current colours and active mode when
 * they run, so both must be set beforehand.
 */
#pragma once

// The SteelSeries mouse adapters: the Rival 3 adapter for every mouse of the
// Aerox and Rival 3 classes (modes and zones from the mouse's description),
// the Rival 5, the older Rival mice and the Sensei.

#include "SteelSeriesAdapter.h"
#include "SteelSeriesMouseController.h"
#include "SteelSeriesRival/SteelSeriesRival3Controller.h"
#include "SteelSeriesRival/SteelSeriesRivalController.h"
#include "SteelSeriesSensei/SteelSeriesSenseiController.h"

class RGBController_SteelSeriesRival3 : public SteelSeriesAdapter<SteelSeriesMouseController>
{
public:
    explicit RGBController_SteelSeriesRival3(SteelSeriesMouseController* controller);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone) override;
    void DeviceUpdateSingleLED(uint32_t led) override;
    // The effect sent is the mode's value minus its speed: Breathing has value 3, so speed 2 sends
    // effect 1.
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};

class RGBController_SteelSeriesRival5 : public SteelSeriesAdapter<SteelSeriesRival5Controller>
{
public:
    explicit RGBController_SteelSeriesRival5(SteelSeriesRival5Controller* controller);

protected:
    void DeviceUpdateLEDs() override;
    // Outside Reactive and Rainbow, this turns the reactive effect off before resending brightness
    // and colours.
    void DeviceUpdateMode() override;
};

class RGBController_SteelSeriesRival : public SteelSeriesAdapter<SteelSeriesRivalController>
{
public:
    explicit RGBController_SteelSeriesRival(SteelSeriesRivalController* controller);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone) override;
    void DeviceUpdateSingleLED(uint32_t led) override;
    void DeviceUpdateMode() override;
    // Resends the effect and colours first, so the save follows the adapter's current state.
    void DeviceSaveMode() override;
};

class RGBController_SteelSeriesSensei : public SteelSeriesAdapter<SteelSeriesSenseiController>
{
public:
    explicit RGBController_SteelSeriesSensei(SteelSeriesSenseiController* controller);

protected:
    void DeviceUpdateLEDs() override;
    // Both LEDs carry value 0, so the zone index alone selects the target.
    void DeviceUpdateZoneLEDs(uint32_t zone) override;
    void DeviceUpdateSingleLED(uint32_t led) override;
    void DeviceUpdateMode() override;
};
