#include "MSIOptixControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MSIOptixController.h"
#include "RGBController_MSIOptix.h"

#include <memory>

DetectedControllers DetectMSIOptixControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<MSIOptixController>(handle, info->path, name);
        return new RGBController_MSIOptix(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar msi_optix("MSI Optix controller", DetectMSIOptixControllers, 0x1462,
                                                0x3FA4, 0, 0xFF00, 0x0001, true, -1);
}
