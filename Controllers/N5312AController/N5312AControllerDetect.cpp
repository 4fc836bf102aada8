#include "N5312AControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "N5312AController.h"
#include "RGBController_N5312A.h"

#include <memory>

DetectedControllers DetectN5312AControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<N5312AController>(handle, info->path, name);
        return new RGBController_N5312A(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar n5312a("N5312A USB Optical Mouse", DetectN5312AControllers, 0x4E53, 0x5406, 1,
                                        0xFF01, 0x0001, true, -1);
}
