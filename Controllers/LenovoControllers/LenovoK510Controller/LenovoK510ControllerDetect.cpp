#include "Controllers/Common/HidDetect.h"
#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "LenovoK510Controller.h"
#include "RGBController_LenovoK510.h"

DetectedControllers DetectLenovoK510Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_LenovoK510(new LenovoK510Controller(handle, info, name));
    });
}
