#include "GigabyteAorusPCCaseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "GigabyteAorusPCCaseController.h"
#include "RGBController_GigabyteAorusPCCase.h"

#include <memory>

DetectedControllers DetectGigabyteAorusPCCaseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<GigabyteAorusPCCaseController>(handle, info->path, name);
        return new RGBController_GigabyteAorusPCCase(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar aorus_c300_glass("Gigabyte AORUS C300 GLASS", DetectGigabyteAorusPCCaseControllers,
                                                  0x1044, 0x7A30, 0, 0xFF01, 0x0001, true, -1);
}
