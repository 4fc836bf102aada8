#include "CMARGBControllerDetect.h"

#include "CMARGBController.h"
#include "LogManager.h"
#include "RGBController_CMARGBController.h"

#include <memory>

DetectedControllers DetectCoolerMasterARGBControllers(hid_device_info* info, const std::string&)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    auto controller = std::make_unique<CMARGBController>(dev, info->path);
    if(controller->GetFirmwareVersion() == CMARGBController::UNSUPPORTED_FIRMWARE)
    {
        LOG_ERROR("[CMARGBController] Unsupported firmware version");
        return {};
    }
    return {new RGBController_CMARGBController(controller.release())};
}
