#include "NollieControllerDetect.h"
#include "NollieController.h"
#include "RGBController_Nollie.h"

#include <memory>

DetectedControllers DetectNollieControllers(hid_device_info* info, const std::string& name)
{
    const NollieModel* model = info ? FindNollieModel(info->vendor_id, info->product_id) : nullptr;
    if(!model || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    auto controller = std::make_unique<NollieController>(dev, info->path, *model, name);
    return {new RGBController_Nollie(controller.release())};
}

namespace
{
bool RegisterNollieDetectors()
{
    for(std::size_t i = 0; i < NOLLIE_MODEL_COUNT; i++)
    {
        const NollieModel& m = NOLLIE_MODELS[i];
        HIDDeviceDetectorRegistrar(m.name, DetectNollieControllers, m.vid, m.pid, m.interface, -1, -1, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool nollie_registered = RegisterNollieDetectors();
}
