/*
 * Detects two Ducky keyboard models by USB id and builds a device for each one found. Both
 * registrars share one function, which passes the product id on so that the key layout can be
 * chosen from it later.
 */
#include "DuckyKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_DuckyKeyboard.h"

#include <memory>

DetectedControllers DetectDuckyKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        // release() gives the controller up to the device object, which deletes it.
        auto controller = std::make_unique<DuckyKeyboardController>(handle, info->path, info->product_id, name);
        return new RGBController_DuckyKeyboard(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar ducky_one2_tkl("Ducky One 2 RGB TKL", DetectDuckyKeyboardControllers, 0x04D9, 0x0356,
                                                1, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar ducky_shine7("Ducky Shine 7/Ducky One 2 RGB", DetectDuckyKeyboardControllers, 0x04D9,
                                              0x0348, 1, -1, -1, true, -1);
}
