#include "LogitechG203LControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LogitechG203LController.h"
#include "RGBController_LogitechG203L.h"

#include <memory>

DetectedControllers DetectLogitechG203LControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LogitechG203LController>(handle, info->path, name);
        return new RGBController_LogitechG203L(controller.release());
    });
}
