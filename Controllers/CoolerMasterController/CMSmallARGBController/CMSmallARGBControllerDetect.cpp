#include "CMSmallARGBControllerDetect.h"

#include "CMSmallARGBController.h"
#include "LogManager.h"
#include "RGBController_CMSmallARGBController.h"

#include <memory>

DetectedControllers DetectCoolerMasterSmallARGBControllers(hid_device_info* info, const std::string&)
{
    hid_device* handle = info && info->path ? hid_open_path(info->path) : nullptr;
    if(!handle)
    {
        return {};
    }
    auto controller = std::make_unique<CMSmallARGBController>(handle, info->path);
    if(controller->GetFirmwareVersion() == CMSmallARGBController::UNSUPPORTED_VERSION)
    {
        LOG_ERROR("[CMSmallARGBController] Unsupported firmware version");
        return {};    // the handle goes with the controller
    }
    return {new RGBController_CMSmallARGBController(controller.release())};
}
