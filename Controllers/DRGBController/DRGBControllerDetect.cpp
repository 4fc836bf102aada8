#include "DRGBControllerDetect.h"
#include "DRGBController.h"
#include "LogManager.h"
#include "RGBController_DRGB.h"

#include <memory>
#include <system_error>

DetectedControllers DetectDRGBControllers(hid_device_info* info, const std::string& name)
{
    const DRGBModel* model = info ? FindDRGBModel(info->product_id) : nullptr;
    if(!model || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    try
    {
        auto controller = std::make_unique<DRGBController>(dev, info->path, *model, name);
        return {new RGBController_DRGB(controller.release())};
    }
    catch(const std::system_error& e)
    {
        // The handle went with the controller's members.
        LOG_ERROR("[DRGBController] Keep-alive thread for %s could not start: %s", info->path, e.what());
        return {};
    }
}

namespace
{
bool RegisterDRGBDetectors()
{
    for(std::size_t i = 0; i < DRGB_MODEL_COUNT; i++)
    {
        const DRGBModel& m = DRGB_MODELS[i];
        HIDDeviceDetectorRegistrar(m.name, DetectDRGBControllers, m.vid, m.pid, -1, -1, -1, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool drgb_registered = RegisterDRGBDetectors();
}
