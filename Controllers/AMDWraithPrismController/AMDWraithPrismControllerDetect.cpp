#include "AMDWraithPrismControllerDetect.h"

#include "AMDWraithPrismController.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AMDWraithPrism.h"

#include <memory>

DetectedControllers DetectAMDWraithPrismControllers(hid_device_info* info, const std::string& /*name*/)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<AMDWraithPrismController>(handle, info->path);
        return new RGBController_AMDWraithPrism(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar wraith_prism("AMD Wraith Prism", DetectAMDWraithPrismControllers, 0x2516, 0x0051, 1,
                                              0xFF00, -1, true, -1);
}
