#include "MadCatzCyborgControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MadCatzCyborgController.h"
#include "RGBController_MadCatzCyborg.h"

#include <memory>

DetectedControllers DetectMadCatzCyborgControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<MadCatzCyborgController>(handle, info->path);
        controller->Initialize();
        return new RGBController_MadCatzCyborg(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar madcatz_cyborg("MadCatz Cyborg Gaming Light", DetectMadCatzCyborgControllers, 0x06A3,
                                                0x0DC5, -1, -1, -1, true, -1);
}
