#include "GigabyteAorusMouseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_GigabyteAorusMouse.h"

#include <memory>

DetectedControllers DetectGigabyteAorusMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<GigabyteAorusMouseController>(handle, info->path, name);
        return new RGBController_GigabyteAorusMouse(controller.release());
    });
}

namespace
{
// Registered inline rather than through a registrar object.
const bool registered = [] {
    DetectionManager::Get()->RegisterHIDDeviceDetector("Gigabyte Aorus M2", DetectGigabyteAorusMouseControllers,
                                                       0x1044, 0x7A40, 3, 0xFF01, 0x0001, true, -1);
    return true;
}();
}
