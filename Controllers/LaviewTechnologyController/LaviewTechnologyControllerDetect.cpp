/*
 * Wraps a matching HID mouse in a LaviewTechnologyController and that in an
 * RGBController_LaviewTechnology, which takes ownership; the registrar links the function to the
 * Glorious Model I.
 */
#include "LaviewTechnologyControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LaviewTechnologyController.h"
#include "RGBController_LaviewTechnology.h"

#include <memory>

DetectedControllers DetectLaviewTechnologyControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LaviewTechnologyController>(handle, *info, name);
        return new RGBController_LaviewTechnology(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar glorious_model_i("Glorious Model I", DetectLaviewTechnologyControllers, 0x22D4, 0x1503,
                                                  1, 0xFF01, 0x02, true, -1);
}
