#include "Controllers/Common/HidDetect.h"
#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "LenovoK500Controller.h"
#include "RGBController_LenovoK500.h"

#include <memory>

DetectedControllers DetectLenovoK500Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LenovoK500Controller>(handle, info, name);
        return new RGBController_LenovoK500(controller.release());
    });
}
