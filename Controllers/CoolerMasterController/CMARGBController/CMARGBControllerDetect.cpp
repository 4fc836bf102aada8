#include "CMARGBControllerDetect.h"

#include "CMARGBController.h"
#include "LogManager.h"
#include "RGBController_CMARGBController.h"

#include <memory>

namespace
{
constexpr int COOLERMASTER_VID   = 0x2516;
constexpr int CM_ARGB_PID        = 0x1011;
constexpr int CM_ARGB_INTERFACE  = 0;
constexpr int CM_ARGB_USAGE_PAGE = 0xFF00;
constexpr int CM_ARGB_USAGE      = 0x01;
}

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

namespace
{
const HIDDeviceDetectorRegistrar cm_argb("Cooler Master ARGB", DetectCoolerMasterARGBControllers, COOLERMASTER_VID,
                                         CM_ARGB_PID, CM_ARGB_INTERFACE, CM_ARGB_USAGE_PAGE, CM_ARGB_USAGE, true, -1);
}
