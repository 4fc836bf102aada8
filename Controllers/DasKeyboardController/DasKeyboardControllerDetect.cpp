#include "DasKeyboardControllerDetect.h"

#include "RGBController_DasKeyboard.h"

#include <memory>

DetectedControllers DetectDasKeyboardControllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }
    auto controller = std::make_unique<DasKeyboardController>(handle, info->path, name);
    // No firmware text, no keyboard.
    if(controller->GetLayoutString() == "NONE")
    {
        return {};
    }
    return {new RGBController_DasKeyboard(controller.release())};
}

namespace
{
const HIDDeviceDetectorRegistrar das_4q("Das Keyboard 4Q RGB", DetectDasKeyboardControllers, 0x24F0, 0x2037, 1,
                                        0x0001, 0x0080, true, -1);
const HIDDeviceDetectorRegistrar das_5qs("Das Keyboard 5QS RGB", DetectDasKeyboardControllers, 0x24F0, 0x209A, 1, -1,
                                         -1, true, -1);
const HIDDeviceDetectorRegistrar das_5q("Das Keyboard 5Q RGB", DetectDasKeyboardControllers, 0x24F0, 0x2020, 1, -1,
                                        -1, true, -1);
}
