/*
 * Opens the HID node it is given, lets a LightSaltController ask the device for its identity and
 * wraps it in the keyboard or keypad RGB controller that fits. The registrar at the end ties this
 * to the USB ids.
 */
#include "LightSaltControllerDetect.h"

#include "LightSaltController.h"
#include "RGBController_LightSalt.h"

#include <memory>

DetectedControllers DetectLightSaltControllers(hid_device_info* info, const std::string&)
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
    auto controller = std::make_unique<LightSaltController>(handle, *info);
    switch(controller->GetKind())
    {
    case LightSaltController::KIND_KEYBOARD:
        // release() gives up the pointer because the RGB controller takes ownership of it.
        return {new RGBController_LightSaltKeyboard(controller.release())};
    case LightSaltController::KIND_KEYPAD:
        return {new RGBController_LightSaltKeypad(controller.release())};
    default:
        return {};    // the controller closes the handle
    }
}

namespace
{
const HIDDeviceDetectorRegistrar lightsalt("LightSalt Peripherals", DetectLightSaltControllers, 0x0483, 0x5750, 1,
                                           0x0001, 0x00, true, -1);
}
