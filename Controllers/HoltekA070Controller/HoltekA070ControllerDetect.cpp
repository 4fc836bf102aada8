#include "HoltekA070ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "HoltekA070Controller.h"
#include "RGBController_HoltekA070.h"

#include <memory>

DetectedControllers DetectHoltekA070Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<HoltekA070Controller>(handle, info->path, name);
        return new RGBController_HoltekA070(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar holtek_a070("Holtek USB Gaming Mouse", DetectHoltekA070Controllers, 0x04D9, 0xA070, 1,
                                             0xFF00, 0x02, true, -1);
}
