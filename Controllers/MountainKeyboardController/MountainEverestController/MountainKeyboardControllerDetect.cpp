#include "MountainKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MountainKeyboardController.h"
#include "RGBController_MountainKeyboard.h"

DetectedControllers DetectMountainKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_MountainKeyboard(new MountainKeyboardController(handle, info->path, name));
    });
}

namespace
{
[[maybe_unused]] const bool mountain_registered = [] {
    HIDDeviceDetectorRegistrar("Mountain Everest", DetectMountainKeyboardControllers, 0x3282, 0x0001, 3, 0xFF00,
                               0x01, true, -1);
    return true;
}();
}
