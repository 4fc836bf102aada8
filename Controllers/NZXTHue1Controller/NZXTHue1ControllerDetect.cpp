#include "NZXTHue1ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "NZXTHue1Controller.h"
#include "RGBController_NZXTHue1.h"

#include <memory>

DetectedControllers DetectNZXTHue1Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<NZXTHue1Controller>(handle, info->path, name);
        return new RGBController_NZXTHue1(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar nzxt_hue1("NZXT Smart Device V1", DetectNZXTHue1Controllers, 0x1E71, 0x1714, -1, -1, -1, true, -1);
}
