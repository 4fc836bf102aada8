#include "LogitechG600ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LogitechG600Controller.h"
#include "RGBController_LogitechG600.h"

#include <memory>

DetectedControllers DetectLogitechG600Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LogitechG600Controller>(handle, info->path, name);
        return new RGBController_LogitechG600(controller.release());
    });
}
