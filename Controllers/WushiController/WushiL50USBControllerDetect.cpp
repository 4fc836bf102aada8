#include "WushiL50USBControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_WushiL50USB.h"
#include "WushiL50USBController.h"

#include <memory>

DetectedControllers DetectWushiL50USBControllers(hidapi_wrapper wrapper, hid_device_info* info,
                                                 const std::string& name)
{
    return DetectOpened(wrapper, info, [&](hid_device* handle) {
        auto controller = std::make_unique<WushiL50USBController>(wrapper, handle, info->path, name);
        return new RGBController_WushiL50USB(controller.release());
    });
}

namespace
{
const HIDWrappedDeviceDetectorRegistrar wushi_l50("JSAUX RGB Docking Station", DetectWushiL50USBControllers, 0x306F,
                                                  0x1234, -1, -1, -1, true, -1);
}
