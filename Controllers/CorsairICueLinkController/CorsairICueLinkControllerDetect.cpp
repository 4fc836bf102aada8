#include "CorsairICueLinkControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CorsairICueLinkController.h"
#include "RGBController_CorsairICueLink.h"

#include <memory>

DetectedControllers DetectCorsairICueLinkControllers(hid_device_info* info, const std::string& name)
{
    // A keep-alive thread that cannot start raises std::system_error, which the
    // detection pass logs; the handle goes with the controller.
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CorsairICueLinkController>(handle, info->path, name);
        return new RGBController_CorsairICueLink(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar icue_link_hub("Corsair iCUE Link System Hub", DetectCorsairICueLinkControllers, 0x1B1C,
                                               0x0C3F, 0, 0xFF42, 0x01, true, -1);
}
