#include "Controllers/Common/HidDetect.h"
#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "LenovoUSBController_Gen7_8.h"
#include "RGBController_Lenovo_Gen7_8.h"

DetectedControllers DetectLenovoGen7_8Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new LenovoRGBController_Gen7_8(
            new LenovoUSBController_Gen7_8(handle, info->path, info->product_id, name));
    });
}
