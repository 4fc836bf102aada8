#include "LuxaforControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LuxaforController.h"
#include "RGBController_Luxafor.h"

#include <memory>

DetectedControllers DetectLuxaforControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LuxaforController>(handle, info->path, name);
        return new RGBController_Luxafor(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar luxafor_flag("Luxafor Flag", DetectLuxaforControllers, 0x04D8, 0xF372, -1, -1, -1, true, -1);
}
