/*
 * Registers a detector during static initialisation and, for a matching device, wraps the opened
 * handle in a controller and then in its RGBController, which takes over ownership through
 * release().
 */
#include "ZETBladeOpticalControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_ZETBladeOptical.h"
#include "ZETBladeOpticalController.h"

#include <memory>

DetectedControllers DetectZETBladeOpticalControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<ZETBladeOpticalController>(handle, info->path, name);
        return new RGBController_ZETBladeOptical(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar zet_blade_optical("ZET Blade Optical", DetectZETBladeOpticalControllers, 0x2EA8,
                                                   0x2125, 1, 0xFF00, -1, true, -1);
}
