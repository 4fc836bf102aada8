#include "LianLiGAIITrinityControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LianLiGAIITrinityController.h"
#include "RGBController_LianLiGAIITrinity.h"

#include <memory>

// Both models show the adapter's own name; the detector's is not passed on.
DetectedControllers DetectLianLiGAIITrinityControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LianLiGAIITrinityController>(handle, info->path);
        return new RGBController_LianLiGAIITrinity(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar ga2_trinity_performance("Lian Li GA II Trinity Performance",
                                                         DetectLianLiGAIITrinityControllers, 0x0416, 0x7371, 2, -1,
                                                         -1, true, -1);
const HIDDeviceDetectorRegistrar ga2_trinity("Lian Li GA II Trinity", DetectLianLiGAIITrinityControllers, 0x0416,
                                             0x7373, 2, -1, -1, true, -1);
}
