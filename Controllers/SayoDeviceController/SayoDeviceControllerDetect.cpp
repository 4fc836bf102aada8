#include "SayoDeviceControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_SayoDevice.h"
#include "SayoDeviceController.h"

#include <memory>

DetectedControllers DetectSayoDeviceControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SayoDeviceController>(handle, info->path, name);
        return new RGBController_SayoDevice(controller.release());
    });
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar sayo_e1("SayoDevice E1", DetectSayoDeviceControllers, 0x8089, 0x0007,
                                                          -1, 0xFF11, 0x02, true, -1);
}
