/*
 * Defines one base adapter that does all the work and four thin subclasses that only fix the
 * revision and the protocol class it goes with. The base constructor is protected, so a device is
 * created through a subclass, whose parameter type ensures that revision and protocol object
 * match. The base relies on that match when it casts the object for revisions D and E.
 */
#pragma once

// The device-model adapters of keyboards with the QMK LED protocol, one per
// protocol revision; they share identity, mode table, zones and hooks.

#include "QMKLumivexController.h"
#include "RGBController.h"

#include <memory>

enum class QMKLumivexRevision
{
    Rev9,
    RevB,
    RevD,
    RevE,
};

class RGBController_QMKLumivex : public RGBController
{
public:
    ~RGBController_QMKLumivex() override;

    // Lends the pointer; it is valid only as long as this adapter lives.
    QMKLumivexBaseController* Protocol() const { return controller.get(); }

protected:
    // Takes ownership of the controller.
    RGBController_QMKLumivex(QMKLumivexBaseController* controller_ptr, QMKLumivexRevision revision, bool save);

    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void InitializeMode(const char* name, uint32_t flags, uint32_t color_mode);
    void AddModes();
    void SetActiveMode();
    void SetupZones();
    void SendMode(bool save);

    std::unique_ptr<QMKLumivexBaseController> controller;
    QMKLumivexRevision                        revision;
    // False for revision 9 whatever the constructor was given.
    bool                                      save_flag;
    // Value for the next added mode; it starts at 1, and InitializeMode raises it once per mode.
    int                                       next_value = 1;
    std::vector<uint32_t>                     key_cells;
    std::vector<uint32_t>                     underglow_cells;
};

// Has no save parameter, since this revision's mode command is sent without a save argument.
class RGBController_QMKLumivexRev9 : public RGBController_QMKLumivex
{
public:
    explicit RGBController_QMKLumivexRev9(QMKLumivexRev9Controller* controller_ptr)
        : RGBController_QMKLumivex(controller_ptr, QMKLumivexRevision::Rev9, false)
    {
    }
};

class RGBController_QMKLumivexRevB : public RGBController_QMKLumivex
{
public:
    RGBController_QMKLumivexRevB(QMKLumivexRevBController* controller_ptr, bool save)
        : RGBController_QMKLumivex(controller_ptr, QMKLumivexRevision::RevB, save)
    {
    }
};

class RGBController_QMKLumivexRevD : public RGBController_QMKLumivex
{
public:
    RGBController_QMKLumivexRevD(QMKLumivexRevDController* controller_ptr, bool save)
        : RGBController_QMKLumivex(controller_ptr, QMKLumivexRevision::RevD, save)
    {
    }
};

// Shares the protocol class of revision D; the revision value alone selects the other mode columns
// and order.
class RGBController_QMKLumivexRevE : public RGBController_QMKLumivex
{
public:
    RGBController_QMKLumivexRevE(QMKLumivexRevDController* controller_ptr, bool save)
        : RGBController_QMKLumivex(controller_ptr, QMKLumivexRevision::RevE, save)
    {
    }
};
