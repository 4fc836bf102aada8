/*
 * Registers the Alloy Elite detector, which wraps the opened HID handle in a
 * HyperXAlloyEliteController and that in an RGB controller.
 */
#include "HyperXAlloyEliteControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_HyperXAlloyElite.h"

DetectedControllers DetectHyperXAlloyEliteController(hid_device_info* info, const std::string& name)
{
    // The lambda captures info and name by reference, so it must not be kept beyond this call.
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXAlloyElite(new HyperXAlloyEliteController(handle, info->path, name));
    });
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar alloy_elite("HyperX Alloy Elite RGB",
                                                              DetectHyperXAlloyEliteController, 0x0951, 0x16BE, 2,
                                                              0xFF01, -1, true, -1);
}
