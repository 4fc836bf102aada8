#include "LexipMouseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LexipMouseController.h"
#include "RGBController_LexipMouse.h"

#include <memory>

DetectedControllers DetectLexipMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LexipMouseController>(handle, info->path, name);
        return new RGBController_LexipMouse(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar lexip_np93("Np93 ALPHA - Gaming Mouse", DetectLexipMouseControllers, 0x04D8, 0xFD0A, 0,
                                            0x0001, 0x02, true, -1);
}
