#include "TrustControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_TrustGXT114.h"
#include "RGBController_TrustGXT180.h"

#include <memory>

// The GXT 114 counts only once it answers a state request; else the
// controller closes the handle.
DetectedControllers DetectTrustGXT114Controllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }
    auto controller = std::make_unique<TrustGXT114Controller>(handle, info->path, name);
    if(!controller->Test())
    {
        return {};
    }
    return {new RGBController_TrustGXT114(controller.release())};
}

DetectedControllers DetectTrustGXT180Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<TrustGXT180Controller>(handle, info->path, name);
        return new RGBController_TrustGXT180(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar trust_gxt_114("Trust GXT 114", DetectTrustGXT114Controllers, 0x145F, 0x026D, 1, 0xFF00,
                                               0x0001, true, -1);
const HIDDeviceDetectorRegistrar trust_gxt_180("Trust GXT 180", DetectTrustGXT180Controllers, 0x145F, 0x0248, 1, 0xFFA0,
                                               0x0001, true, -1);
}
