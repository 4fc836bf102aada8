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
