/*
 * Opens a matching HID device and wraps it in a headset controller and its RGB adapter, which ends
 * up owning the controller.
 */
#include "LogitechG933ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LogitechG933Controller.h"
#include "RGBController_LogitechG933.h"

#include <memory>

DetectedControllers DetectLogitechG933Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LogitechG933Controller>(handle, info->path, name);
        return new RGBController_LogitechG933(controller.release());
    });
}
