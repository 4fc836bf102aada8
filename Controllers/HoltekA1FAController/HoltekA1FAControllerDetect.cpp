/*
 * Registers a detector that turns an opened HID handle into a HoltekA1FAController and wraps that
 * in the RGB controller handed back to the caller.
 */
#include "HoltekA1FAControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HoltekA1FAController.h"
#include "RGBController_HoltekA1FA.h"

#include <memory>

DetectedControllers DetectHoltekA1FAControllers(hidapi_wrapper wrapper, hid_device_info* info, const std::string& name)
{
    return DetectOpened(wrapper, info, [&](hid_device* handle) {
        auto controller = std::make_unique<HoltekA1FAController>(wrapper, handle, info->path, name);
        // release() passes ownership on: the RGB controller's constructor puts the pointer into
        // its own unique_ptr.
        return new RGBController_HoltekA1FA(controller.release());
    });
}

namespace
{
const HIDWrappedDeviceDetectorRegistrar holtek_a1fa("Holtek Mousemat", DetectHoltekA1FAControllers, 0x04D9, 0xA1FA, 2,
                                                    0xFF00, 0xFF00, true, -1);
}
