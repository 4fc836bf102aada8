/*
 * Registers the keyboard's USB ids with the detection manager and, for a match, wraps the opened
 * handle in a controller and an RGB device.
 */
#include "KeychronKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "KeychronKeyboardController.h"
#include "RGBController_KeychronKeyboard.h"

#include <memory>

DetectedControllers DetectKeychronKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<KeychronKeyboardController>(handle, *info, name);
        // The RGB device takes ownership, so release keeps the unique_ptr from deleting the
        // controller when the lambda ends.
        return new RGBController_KeychronKeyboard(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar keychron_gaming_keyboard_1("Keychron Gaming Keyboard 1",
                                                            DetectKeychronKeyboardControllers, 0x05AC, 0x024F, 0,
                                                            0x0001, 0x06, true, -1);
}
