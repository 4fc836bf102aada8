/*
 * Presents the keyboard as one direct mode with four LEDs, three in a linear zone and one in a
 * zone of its own, and sends the whole colour list on every kind of update.
 */
#include "RGBController_MSI3Zone.h"

#include "RGBControllerHelpers.h"

RGBController_MSI3Zone::RGBController_MSI3Zone(MSI3ZoneController* controller_ptr) : controller(controller_ptr)
{
    name        = "MSI 3-Zone Keyboard";
    vendor      = "MSI";
    type        = DEVICE_TYPE_LAPTOP;
    description = "MSI 3-Zone Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_LINEAR, {{"Keyboard Left", 0}, {"Keyboard Middle", 0}, {"Keyboard Right", 0}}},
                            {"Aux", ZONE_TYPE_SINGLE, {{"Aux", 0}}}});
}

RGBController_MSI3Zone::~RGBController_MSI3Zone()
{
    // Shutdown comes before the release because DeviceUpdateLEDs works through this pointer.
    Shutdown();
    controller.reset();
}

// The keyboard takes its whole state at once.
void RGBController_MSI3Zone::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}

void RGBController_MSI3Zone::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MSI3Zone::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
