#include "Controllers/Common/HidDetect.h"
#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "LenovoM300Controller.h"
#include "RGBController_LenovoM300.h"

DetectedControllers DetectLenovoM300Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_LenovoM300(new LenovoM300Controller(handle, info, name));
    });
}
