/*
 * Builds one device per serial port found for the keyboard's USB ids. The lookup is a parameter,
 * so the same loop can run on ports from another source; the registered detector passes
 * find_usb_serial_port.
 */
#include "DygmaRaiseControllerDetect.h"

#include "DygmaRaiseController.h"
#include "RGBController_DygmaRaise.h"

#include <memory>

DetectedControllers DetectDygmaRaiseControllersWithLookup(const DygmaSerialPortLookup& find_ports)
{
    DetectedControllers found;
    // Calling an empty std::function throws, so a missing lookup counts as no ports.
    if(!find_ports)
    {
        return found;
    }
    for(const std::string& port : find_ports(DygmaRaiseController::USB_VID, DygmaRaiseController::USB_PID))
    {
        if(port.empty())
        {
            continue;
        }
        auto controller = std::make_unique<DygmaRaiseController>();
        // The port is opened first because the device reads its location from the controller in
        // its constructor.
        controller->Open(port);
        found.push_back(new RGBController_DygmaRaise(controller.release()));
    }
    return found;
}

DetectedControllers DetectDygmaRaiseControllers()
{
    return DetectDygmaRaiseControllersWithLookup(find_usb_serial_port);
}

namespace
{
const DeviceDetectorRegistrar dygma_raise("Dygma Raise", DetectDygmaRaiseControllers, true);
// The keyboard's port needs the user's access like a serial detector's.
CompanionSerialPortRegistrar dygma_raise_serial("Dygma Raise", DygmaRaiseController::USB_VID,
                                                DygmaRaiseController::USB_PID);
}
