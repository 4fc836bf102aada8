#include "HyperXAlloyFPSControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_HyperXAlloyFPS.h"

DetectedControllers DetectHyperXAlloyFPSController(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXAlloyFPS(new HyperXAlloyFPSController(handle, info->path, name));
    });
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar alloy_fps("HyperX Alloy FPS RGB", DetectHyperXAlloyFPSController,
                                                            0x0951, 0x16DC, 2, 0xFF01, -1, true, -1);
}
