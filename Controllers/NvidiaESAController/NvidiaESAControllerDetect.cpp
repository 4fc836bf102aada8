#include "NvidiaESAControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "NvidiaESAController.h"
#include "RGBController_NvidiaESA.h"

#include <memory>

DetectedControllers DetectNvidiaESAControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<NvidiaESAController>(handle, info->path, name);
        return new RGBController_NvidiaESA(controller.release());
    });
}

namespace
{
bool RegisterNvidiaESADetector()
{
    DetectionManager::Get()->RegisterHIDDeviceDetector("Nvidia ESA - Dell XPS 730x", DetectNvidiaESAControllers,
                                                       0x0955, 0x000A, -1, 0xFFDE, 0x0002, true, -1);
    return true;
}

[[maybe_unused]] const bool nvidia_esa_registered = RegisterNvidiaESADetector();
}
