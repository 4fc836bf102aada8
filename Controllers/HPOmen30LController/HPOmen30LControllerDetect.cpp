#include "HPOmen30LControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HPOmen30LController.h"
#include "RGBController_HPOmen30L.h"

#include <memory>

DetectedControllers DetectHPOmen30LController(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<HPOmen30LController>(handle, info->path);
        return new RGBController_HPOmen30L(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar hp_omen_30l("HP Omen 30L", DetectHPOmen30LController, 0x103C, 0x84FD, -1, -1, -1,
                                             true, -1);
}
