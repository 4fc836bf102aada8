#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBController.h"

// What a HyperX keyboard adapter says about itself: the registered name, the
// vendor, its description, the location and the serial from the protocol object.
inline void SetHyperXKeyboardIdentity(RGBController& device, HidFamilyController& controller,
                                      const char* description)
{
    device.name        = controller.GetDeviceName();
    device.vendor      = "HyperX";
    device.description = description;
    device.location    = controller.GetDeviceLocation();
    device.serial      = controller.GetSerialString();
    device.type        = DEVICE_TYPE_KEYBOARD;
}
