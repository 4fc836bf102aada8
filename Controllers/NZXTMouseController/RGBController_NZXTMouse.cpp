/*
 * Shows the mouse as two zones of three LEDs with a direct mode only. As the report holds all six
 * colours, zone, single-LED and mode updates all end in the same full write.
 */
#include "RGBController_NZXTMouse.h"

#include "RGBControllerHelpers.h"

RGBController_NZXTMouse::RGBController_NZXTMouse(NZXTMouseController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "NZXT";
    type        = DEVICE_TYPE_MOUSE;
    description = "NZXT Mouse Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(0xFFFF));
    // Left before Right gives colours 0 to 5 in the order SetLEDs() expects.
    SetupFixedZones(*this, {{"Left", ZONE_TYPE_LINEAR, NumberedLEDs("Left LED ", 3, 0)},
                            {"Right", ZONE_TYPE_LINEAR, NumberedLEDs("Right LED ", 3, 0)}});
}

RGBController_NZXTMouse::~RGBController_NZXTMouse()
{
    // Must precede the reset, while updates still have a controller.
    Shutdown();
    controller.reset();
}

void RGBController_NZXTMouse::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}

void RGBController_NZXTMouse::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_NZXTMouse::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_NZXTMouse::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
