#include "LogitechG213ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LogitechG213Controller.h"
#include "RGBController_LogitechG213.h"

#include <memory>

DetectedControllers DetectLogitechG213Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LogitechG213Controller>(handle, info->path, name);
        return new RGBController_LogitechG213(controller.release());
    });
}
