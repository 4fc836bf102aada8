#include "Mountain60KeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Mountain60KeyboardController.h"
#include "RGBController_Mountain60Keyboard.h"
#include "LogManager.h"

#include <memory>
#include <system_error>

namespace
{
constexpr int MOUNTAIN_VID = 0x3282;

constexpr HIDModelRow MOUNTAIN60_KEYBOARDS[] = {
    {"Mountain Everest 60", 0x0005},
    {"Mountain Everest 60", 0x0006},
};
}

DetectedControllers DetectMountain60KeyboardControllers(hid_device_info* info, const std::string& name)
{
    hid_device* handle = info && info->path ? hid_open_path(info->path) : nullptr;
    if(!handle)
    {
        return {};
    }
    try
    {
        return {new RGBController_Mountain60Keyboard(new Mountain60KeyboardController(handle, info->path, name))};
    }
    catch(const std::system_error& e)
    {
        // The adapter's members went with it, the controller and its handle too.
        LOG_ERROR("[Mountain60KeyboardController] Keep-alive thread for %s could not start: %s", info->path, e.what());
        return {};
    }
}

namespace
{
[[maybe_unused]] const bool mountain60_registered =
    RegisterHIDRows(MOUNTAIN60_KEYBOARDS, DetectMountain60KeyboardControllers, MOUNTAIN_VID, 2, 0xFFFF, 0x01);
}
