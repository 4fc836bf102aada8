#include "GigabyteAorusLaptopControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_GigabyteAorusLaptop.h"

#include <memory>

namespace
{
constexpr int AORUS_VID   = 0x0414;
constexpr int AORUS_IF    = 3;
constexpr int AORUS_PAGE  = 0xFF01;
constexpr int AORUS_USAGE = 0x0001;

DetectedControllers DetectKind(hid_device_info* info, const std::string& name, laptop_kind kind)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<GigabyteAorusLaptopController>(handle, info->path, name);
        return new RGBController_GigabyteAorusLaptop(controller.release(), kind);
    });
}
}

DetectedControllers DetectGigabyteAorusLaptopKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectKind(info, name, GIGABYTE_AORUS_LAPTOP_KEYBOARD_TYPE);
}

DetectedControllers DetectGigabyteAorusLaptopBacklightControllers(hid_device_info* info, const std::string& name)
{
    return DetectKind(info, name, GIGABYTE_AORUS_LAPTOP_BACKLIGHT_TYPE);
}

namespace
{
const HIDDeviceDetectorRegistrar backlight_15bkf("Gigabyte Aorus 15BKF Backlight",
                                                 DetectGigabyteAorusLaptopBacklightControllers, AORUS_VID, 0x7A44,
                                                 AORUS_IF, AORUS_PAGE, AORUS_USAGE, true, -1);
const HIDDeviceDetectorRegistrar keyboard_15bkf("Gigabyte Aorus 15BKF Keyboard",
                                                DetectGigabyteAorusLaptopKeyboardControllers, AORUS_VID, 0x7A43,
                                                AORUS_IF, AORUS_PAGE, AORUS_USAGE, true, -1);
const HIDDeviceDetectorRegistrar backlight_17x("Gigabyte Aorus 17X Backlight",
                                               DetectGigabyteAorusLaptopBacklightControllers, AORUS_VID, 0x7A42,
                                               AORUS_IF, AORUS_PAGE, AORUS_USAGE, true, -1);
const HIDDeviceDetectorRegistrar keyboard_17x("Gigabyte Aorus 17X Keyboard",
                                              DetectGigabyteAorusLaptopKeyboardControllers, AORUS_VID, 0x7A3F,
                                              AORUS_IF, AORUS_PAGE, AORUS_USAGE, true, -1);
}
