/*
 * Builds the Riing Trio's protocol object and adapter on the handle that DetectOpened passes to
 * the lambda.
 */
#include "Controllers/ThermaltakeRiingController/ThermaltakeRiingControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_ThermaltakeRiingTrio.h"

// Registered with the other Riing hubs.
DetectedControllers DetectThermaltakeRiingTrioControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [info](hid_device* handle) -> RGBController* {
        // The adapter owns the protocol object from its construction on.
        return new RGBController_ThermaltakeRiingTrio(new ThermaltakeRiingTrioController(handle, info->path));
    });
}
