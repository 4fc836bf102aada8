#include "EKControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "EKController.h"
#include "RGBController_EKController.h"

#include <memory>

DetectedControllers DetectEKControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<EKController>(handle, info->path);
        return new RGBController_EKController(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar ek_loop_connect("EK Loop Connect", DetectEKControllers, 0x0483, 0x5750, 0, 0xFFA0,
                                                 0x0001, true, -1);
}
