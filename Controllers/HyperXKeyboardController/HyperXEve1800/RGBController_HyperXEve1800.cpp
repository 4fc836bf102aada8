/*
 * Shows the keyboard as one linear zone of ten LEDs with a single "Direct" mode. Each LED update
 * sends the colours and records the time, which the keep-alive uses to decide when to call
 * UpdateLEDs again.
 */
#include "RGBController_HyperXEve1800.h"

#include "Controllers/HyperXKeyboardController/HyperXDirectMode.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr uint32_t ZONES        = 10;
}

RGBController_HyperXEve1800::RGBController_HyperXEve1800(HyperXEve1800Controller* controller_ptr)
    : controller(controller_ptr), keepalive(*this, std::chrono::milliseconds(10), std::chrono::milliseconds(50), 0,
                                            [this] { UpdateLEDs(); })
{
    name        = controller->GetName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "HyperX Eve 1800 Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    modes.push_back(HyperXBrightDirectMode());

    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_LINEAR, NumberedLEDs("Zone ", ZONES)}});
    keepalive.Start();
}

RGBController_HyperXEve1800::~RGBController_HyperXEve1800()
{
    // Stopping comes first because the callback leads to DeviceUpdateLEDs, which uses the
    // controller.
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXEve1800::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
    keepalive.NoteUpload();
}

void RGBController_HyperXEve1800::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        // The mode's brightness is the value sent here; the colours follow in their own reports.
        controller->SetMode(m->brightness);
    }
    DeviceUpdateLEDs();
}
