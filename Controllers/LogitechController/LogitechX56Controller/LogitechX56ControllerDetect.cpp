#include "LogitechX56ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LogitechX56Controller.h"
#include "RGBController_LogitechX56.h"

#include <memory>

DetectedControllers DetectLogitechX56Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LogitechX56Controller>(handle, info->path, name);
        return new RGBController_LogitechX56(controller.release());
    });
}
