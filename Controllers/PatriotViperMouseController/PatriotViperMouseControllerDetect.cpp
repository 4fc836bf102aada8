#include "PatriotViperMouseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "PatriotViperMouseController.h"
#include "RGBController_PatriotViperMouse.h"

#include <memory>

DetectedControllers DetectPatriotViperMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<PatriotViperMouseController>(handle, info->path, name);
        return new RGBController_PatriotViperMouse(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar patriot_viper_v550("Patriot Viper V550", DetectPatriotViperMouseControllers, 0x0C45,
                                                    0x7E18, 2, 0xFF18, 0x01, true, -1);
}
