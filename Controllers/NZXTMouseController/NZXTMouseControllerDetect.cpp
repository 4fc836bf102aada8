/*
 * Registers the mouse's HID interface and, on a match, opens it, builds the controller and hands
 * it to the RGB wrapper.
 */
#include "NZXTMouseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "NZXTMouseController.h"
#include "RGBController_NZXTMouse.h"

#include <memory>

DetectedControllers DetectNZXTMouseControllers(hid_device_info* info, const std::string& name)
{
    // Captures by reference, so the callback must run before this function returns.
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<NZXTMouseController>(handle, info->path, name);
        return new RGBController_NZXTMouse(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar nzxt_lift("NZXT Lift", DetectNZXTMouseControllers, 0x1E71, 0x2100, 0, 0xFFCA,
                                           0x0001, true, -1);
}
