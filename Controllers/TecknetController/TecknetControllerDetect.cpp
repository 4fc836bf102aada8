#include "TecknetControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_Tecknet.h"
#include "TecknetController.h"

#include <memory>

DetectedControllers DetectTecknetControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<TecknetController>(handle, info->path, name);
        return new RGBController_Tecknet(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar tecknet_m008("Tecknet M008", DetectTecknetControllers, 0x04D9, 0xFC05, -1, 0xFFA0,
                                              1, true, -1);
}
