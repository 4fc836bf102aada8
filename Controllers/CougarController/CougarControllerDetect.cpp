/*
 * Turns an opened HID device into an RGB controller for the Cougar keyboard or mouse. The two
 * registrars are namespace-scope constants, so their constructors pair each device's ids with its
 * detect function during static initialisation. Each detect function hands DetectOpened a callback
 * that builds the protocol object and wraps it.
 */
#include "CougarControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_CougarKeyboard.h"
#include "RGBController_CougarRevengerST.h"

#include <memory>

DetectedControllers DetectCougarKeyboardControllers(hid_device_info* info, const std::string& name)
{
    // The callback captures info and name by reference, so it must not outlive this call.
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CougarKeyboardController>(handle, info->path, name);
        return new RGBController_CougarKeyboard(controller.release());
    });
}

DetectedControllers DetectCougarRevengerSTControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CougarRevengerSTController>(handle, info->path, name);
        return new RGBController_CougarRevengerST(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar cougar_700k_evo("Cougar 700K EVO Gaming Keyboard", DetectCougarKeyboardControllers,
                                                 0x060B, 0x7010, 3, 0xFF00, 0x0001, true, -1);
const HIDDeviceDetectorRegistrar cougar_revenger_st("Cougar Revenger ST", DetectCougarRevengerSTControllers, 0x12CF,
                                                    0x0412, 0, 0x0001, 0x0002, true, -1);
}
