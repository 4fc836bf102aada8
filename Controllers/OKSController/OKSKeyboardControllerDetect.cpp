#include "OKSKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "OKSKeyboardController.h"
#include "RGBController_OKSKeyboard.h"

#include <memory>

DetectedControllers DetectOKSKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<OKSKeyboardController>(handle, info->path, name);
        return new RGBController_OKSKeyboard(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar oks_optical_axis("OKS Optical Axis RGB", DetectOKSKeyboardControllers, 0x1C4F,
                                                  0xEE88, 1, -1, -1, true, -1);
}
