#include "HYTEKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HYTEKeyboardController.h"
#include "RGBController_HYTEKeyboard.h"

#include <memory>

DetectedControllers DetectHYTEKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<HYTEKeyboardController>(handle, info->path, name);
        return new RGBController_HYTEKeyboard(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar hyte_keeb_tkl("HYTE Keeb TKL", DetectHYTEKeyboardControllers, 0x3402, 0x0300, -1,
                                               0xFF11, 0xF0, true, -1);
}
