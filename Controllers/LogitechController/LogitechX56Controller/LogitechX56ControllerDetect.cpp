#include "LogitechX56ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidNodeClaim.h"
#include "LogitechX56Controller.h"
#include "RGBController_LogitechX56.h"

#include <memory>

DetectedControllers DetectLogitechX56Controllers(hid_device_info* info, const std::string& name)
{
    // The device is registered for two collections; a node that lists both
    // is still one device.
    if(!info || !info->path || HidNodeHasDevice(info->path))
    {
        return {};
    }
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LogitechX56Controller>(handle, info->path, name);
        return new RGBController_LogitechX56(controller.release());
    });
}
