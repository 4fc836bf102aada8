#include "DreamCheekyControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "DreamCheekyController.h"
#include "RGBController_DreamCheeky.h"

#include <memory>

DetectedControllers DetectDreamCheekyControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<DreamCheekyController>(handle, info->path, name);
        return new RGBController_DreamCheeky(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar dream_cheeky("Dream Cheeky Webmail Notifier", DetectDreamCheekyControllers, 0x1D34,
                                              0x0004, -1, -1, -1, true, -1);
}
