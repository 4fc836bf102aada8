#include "GigabyteAorusCPUCoolerControllerDetect.h"

#include "ATC800Controller.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AorusATC800.h"

#include <memory>

DetectedControllers DetectGigabyteAorusCPUCoolerControllers(hid_device_info* info, const std::string& name)
{
    // Nothing is sent to probe it: the cooler never answers.
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<ATC800Controller>(handle, info->path, name);
        return new RGBController_AorusATC800(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar atc800("Gigabyte AORUS ATC800", DetectGigabyteAorusCPUCoolerControllers, 0x1044,
                                        0x7A42, 0, 0xFF01, 0x0001, true, -1);
}
