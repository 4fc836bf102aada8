#include "SonyGamepadControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_SonyDS4.h"
#include "RGBController_SonyDualSense.h"

#include <memory>

namespace
{
constexpr int SONY_VID = 0x054C;
// hidapi gives an interface number only to USB devices.
constexpr int NO_USB_INTERFACE = -1;
}

DetectedControllers DetectSonyDS4Controllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SonyDS4Controller>(handle, info->path);
        return new RGBController_SonyDS4(controller.release());
    });
}

DetectedControllers DetectSonyDualSenseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        const bool bluetooth   = info->interface_number == NO_USB_INTERFACE;
        auto       controller  = std::make_unique<SonyDualSenseController>(handle, info->path, bluetooth, name);
        return new RGBController_SonyDualSense(controller.release());
    });
}

namespace
{
const HIDModelRow DS4_ROWS[] = {
    {"Sony DualShock 4", 0x0BA0},
    {"Sony DualShock 4", 0x05C4},
    {"Sony DualShock 4", 0x09CC},
};
const HIDModelRow DUALSENSE_ROWS[] = {
    {"Sony DualSense Edge", 0x0DF2},
    {"Sony DualSense", 0x0CE6},
};
const bool registered = RegisterHIDRows(DS4_ROWS, DetectSonyDS4Controllers, SONY_VID, -1, -1, -1)
                     && RegisterHIDRows(DUALSENSE_ROWS, DetectSonyDualSenseControllers, SONY_VID, -1, -1, -1);
}
