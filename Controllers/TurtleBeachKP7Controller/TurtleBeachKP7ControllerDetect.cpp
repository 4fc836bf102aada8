#include "TurtleBeachKP7ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LogManager.h"
#include "RGBController_TurtleBeachKP7.h"
#include "TurtleBeachKP7Controller.h"

#include <memory>
#include <system_error>

DetectedControllers DetectTurtleBeachKP7Controllers(hid_device_info* info, const std::string&)
{
    try
    {
        return DetectOpened(info, [&](hid_device* handle) {
            auto controller = std::make_unique<TurtleBeachKP7Controller>(handle, info->path);
            return new RGBController_TurtleBeachKP7(controller.release());
        });
    }
    catch(const std::system_error& e)
    {
        // The handle went with the controller's members.
        LOG_ERROR("[TurtleBeachKP7Controller] Keep-alive thread for %s could not start: %s", info->path, e.what());
        return {};
    }
}

namespace
{
const HIDDeviceDetectorRegistrar kp7("Turtle Beach Command Series KP7", DetectTurtleBeachKP7Controllers, 0x10F5,
                                     0x503A, 4, -1, -1, true, -1);
}
