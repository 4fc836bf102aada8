#include "SkydimoHIDControllerDetect.h"

#include "LogManager.h"
#include "RGBController_SkydimoHID.h"
#include "SkydimoHIDController.h"

#include <memory>

DetectedControllers DetectSkydimoHIDControllers(hid_device_info* info, const std::string&)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        LOG_WARNING("[SkydimoHIDControllerDetect] Failed to open Skydimo SK0902 at %s", info->path);
        return {};
    }
    auto controller = std::make_unique<SkydimoHIDController>(handle, info->path);
    DetectedControllers found{new RGBController_SkydimoHID(controller.release())};
    LOG_INFO("[SkydimoHIDControllerDetect] Detected Skydimo SK0902 at %s", info->path);
    return found;
}

namespace
{
const HIDDeviceDetectorRegistrar skydimo_sk0902("Skydimo SK0902", DetectSkydimoHIDControllers, 0x1A86, 0xE316, 0,
                                                0xFF00, 0x0001, true, -1);
}
