/*
 * Registers a detector for HID id 0416:C345 during static initialisation. For a matching device it
 * builds the keyboard controller on the opened handle and releases it into the RGB controller that
 * is returned.
 */
#include "WitmodKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_WitmodKeyboard.h"
#include "WitmodKeyboardController.h"

#include <memory>

DetectedControllers DetectWitmodKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<WitmodKeyboardController>(handle, info->path, name);
        return new RGBController_WitmodKeyboard(controller.release());
    });
}

namespace
{
bool RegisterWitmodKeyboard()
{
    DetectionManager::Get()->RegisterHIDDeviceDetector("Witmod Keyboard", DetectWitmodKeyboardControllers, 0x0416,
                                                       0xC345, 2, -1, -1, true, -1);
    return true;
}

// Kept for its initialiser, which performs the registration; nothing reads the value.
const bool witmod_keyboard_registered = RegisterWitmodKeyboard();
}
