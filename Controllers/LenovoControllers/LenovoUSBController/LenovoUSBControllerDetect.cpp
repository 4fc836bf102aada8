#include "Controllers/LenovoControllers/LenovoDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LenovoUSBController.h"
#include "RGBController_LenovoUSB.h"

#include <memory>

DetectedControllers DetectLenovoUSBControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LenovoUSBController>(handle, info->path, info->product_id, name);
        return new RGBController_LenovoUSB(controller.release());
    });
}
