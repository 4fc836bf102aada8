/*
 * Presents the keyboard as one matrix zone with a single "Direct" mode. An LED update only
 * rewrites the protocol object's buffer, while the keep-alive callback sends that buffer on its
 * own schedule. Brightness takes a separate path and is sent at once on a mode update.
 */
#include "RGBController_HyperXAlloyOriginsCore.h"

#include "HyperXAlloyOriginsCoreTables.h"
#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/HyperXKeyboardController/HyperXDirectMode.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr auto    SEND_INTERVAL  = std::chrono::milliseconds(10);
}

RGBController_HyperXAlloyOriginsCore::RGBController_HyperXAlloyOriginsCore(
    HyperXAlloyOriginsCoreController* controller_ptr)
    : controller(controller_ptr),
      // No threshold: the buffer goes out every tick.
      keepalive(*this, SEND_INTERVAL, Clock::duration::zero(), 0, [this] { controller->SendColors(); })
{
    name        = controller->GetName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "HyperX Alloy Origins Core Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    version     = controller->GetFirmwareVersion();
    // Has to come before SetupZones, which chooses the layout by it.
    variant     = controller->GetVariant();

    modes.push_back(HyperXBrightDirectMode());

    SetupZones();
    // Started last, so that the callback's thread finds the modes and zones complete.
    keepalive.Start();
}

RGBController_HyperXAlloyOriginsCore::~RGBController_HyperXAlloyOriginsCore()
{
    // The callback uses the controller, so the thread must stop before the controller is released.
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXAlloyOriginsCore::SetupZones()
{
    // A copy, because the overlay is set for this device alone; variants other than ABNT2 keep the
    // ANSI layout and the empty overlay.
    layout_values values = HyperXAlloyOriginsCoreLayoutValues;
    int           layout = KEYBOARD_LAYOUT_ANSI_QWERTY;
    if(variant == HyperXAlloyOriginsCoreController::VARIANT_ABNT2)
    {
        layout                  = KEYBOARD_LAYOUT_ABNT2;
        values.regional_overlay = HyperXAlloyOriginsCoreABNT2Overlay;
    }
    KeyboardLayoutManager layout_manager(layout, KEYBOARD_SIZE_TKL, values);

    SetupLayoutMatrixZone(*this, layout_manager, HyperXAlloyOriginsCoreZoneName, true);
}

void RGBController_HyperXAlloyOriginsCore::DeviceUpdateLEDs()
{
    controller->SetLEDsDirect(leds, colors);
}

void RGBController_HyperXAlloyOriginsCore::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        controller->SetBrightness(m->brightness);
    }
}
