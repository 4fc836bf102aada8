/*
 * Presents the strip as one resizable linear zone and passes the whole colour list to the
 * controller on every LED update.
 */
#include "RGBController_BlinkyTape.h"

#include "RGBControllerHelpers.h"

RGBController_BlinkyTape::RGBController_BlinkyTape(BlinkyTapeController* controller_ptr) : controller(controller_ptr)
{
    name        = "BlinkyTape";
    vendor      = "Blinkinlabs";
    description = "BlinkyTape Controller Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LEDSTRIP;

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_BlinkyTape::~RGBController_BlinkyTape()
{
    // Called here because the controller and this class's overrides are still alive; by the time
    // the base destructor runs, both are gone.
    Shutdown();
}

void RGBController_BlinkyTape::SetupZones()
{
    LinearZoneSpec spec;
    spec.name             = "Addressable RGB Header";
    spec.leds_min         = 0;
    spec.leds_max         = MAX_LEDS;
    spec.leds_count       = 0;    // until the user sizes the strip
    spec.first_led_number = 0;
    SetupLinearZones(*this, {spec});
}

void RGBController_BlinkyTape::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}
