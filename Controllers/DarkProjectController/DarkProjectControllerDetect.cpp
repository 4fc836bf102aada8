#include "DarkProjectControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_DarkProjectKeyboard.h"

#include <memory>

DetectedControllers DetectDarkProjectKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<DarkProjectKeyboardController>(handle, info->path, name);
        return new RGBController_DarkProjectKeyboard(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar dark_project_kd3b("Dark Project KD3B V2", DetectDarkProjectKeyboardControllers,
                                                   0x195D, 0x2061, 2, 0xFFC2, 0x0004, true, -1);
}
