#include "GigabyteCastor3ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "GigabyteAorusCPUCoolerController.h"
#include "RGBController_GigabyteCastor3.h"

#include <memory>

DetectedControllers DetectGigabyteCastor3Controllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<GigabyteAorusCPUCoolerController>(handle, info->path);
        return new RGBController_GigabyteCastor3(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar waterforce_x2_360("Gigabyte Aorus Waterforce X II 360",
                                                   DetectGigabyteCastor3Controllers, 0x0414, 0x7A5E, 0, 0x0000,
                                                   0x0002, true, -1);
}
