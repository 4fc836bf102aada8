/*
 * Declares four device adapters that differ in which update calls they handle themselves. Each
 * binds the SteelSeriesAdapter template to one protocol class; the template holds that controller
 * in a unique_ptr and calls Shutdown before releasing it. An update that a class does not override
 * falls back to its base, where the template answers zone and single-LED updates by calling
 * DeviceUpdateLEDs.
 */
#pragma once

// The SteelSeries headset and mouse mat adapters: Arctis Nova 3, Arctis 5,
// Siberia 350 and the QCK Prism mats.

#include "SteelSeriesAdapter.h"
#include "SteelSeriesArctis/SteelSeriesArctis5Controller.h"
#include "SteelSeriesArctis/SteelSeriesArctisNova3Controller.h"
#include "SteelSeriesQCKMat/SteelSeriesQCKMatController.h"
#include "SteelSeriesSiberia/SteelSeriesSiberiaController.h"

class RGBController_SteelSeriesArctisNova3 : public SteelSeriesAdapter<SteelSeriesArctisNova3Controller>
{
public:
    explicit RGBController_SteelSeriesArctisNova3(SteelSeriesArctisNova3Controller* controller);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateSingleLED(uint32_t led) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};

class RGBController_SteelSeriesArctis5 : public SteelSeriesAdapter<SteelSeriesArctis5Controller>
{
public:
    explicit RGBController_SteelSeriesArctis5(SteelSeriesArctis5Controller* controller);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone) override;
    void DeviceUpdateSingleLED(uint32_t led) override;
};

class RGBController_SteelSeriesSiberia : public SteelSeriesAdapter<SteelSeriesSiberiaController>
{
public:
    explicit RGBController_SteelSeriesSiberia(SteelSeriesSiberiaController* controller);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone) override;
    void DeviceUpdateSingleLED(uint32_t led) override;
    void DeviceUpdateMode() override;
};

class RGBController_SteelSeriesQCKMat : public SteelSeriesAdapter<SteelSeriesQCKMatController>
{
public:
    explicit RGBController_SteelSeriesQCKMat(SteelSeriesQCKMatController* controller);

protected:
    // With no zone or single-LED override in this class, a change to one LED also ends up here, so
    // this call has to cover the whole mat.
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
