#include "AsusAuraRyuoAIOControllerDetect.h"

#include "AsusAuraRyuoAIOController.h"
#include "RGBController_AsusAuraRyuoAIO.h"

#include <memory>
#include <stdexcept>

// Registered with the family's other Aura USB devices, in their order.
DetectedControllers DetectAsusAuraRyuoAIOControllers(hid_device_info* info, const std::string& name)
{
    hid_device* handle = info && info->path ? hid_open_path(info->path) : nullptr;
    if(!handle)
    {
        return {};
    }
    try
    {
        auto controller = std::make_unique<AsusAuraRyuoAIOController>(handle, info->path, name);
        return {new RGBController_AsusAuraRyuoAIO(controller.release())};
    }
    catch(const std::runtime_error&)
    {
        // The controller has logged the table it could not read and closed the handle.
        return {};
    }
}
