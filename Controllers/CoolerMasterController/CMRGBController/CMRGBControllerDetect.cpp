#include "CMRGBControllerDetect.h"

#include "CMRGBController.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_CMRGBController.h"

#include <memory>

DetectedControllers DetectCoolerMasterRGBControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CMRGBController>(handle, info->path);
        return new RGBController_CMRGBController(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar cm_rgb("Cooler Master RGB", DetectCoolerMasterRGBControllers, 0x2516, 0x004F, 1,
                                        0xFF00, 0x01, true, -1);
}
