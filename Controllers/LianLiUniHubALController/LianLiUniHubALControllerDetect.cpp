#include "LianLiUniHubALControllerDetect.h"

#include "Controllers/LianLiUniHubAL10Controller/LianLiUniHub_AL10ControllerDetect.h"
#include "Controllers/LianLiUniHubController/LianLiHubCommon.h"
#include "LianLiUniHubALController.h"
#include "RGBController_LianLiUniHubAL.h"

#include <memory>

namespace
{
const char* const HID_FIRMWARE   = "v1.7";
const char* const USB_FIRMWARE   = "v1.0";
const char* const AL10_DETECTOR  = "Lian Li Uni Hub - AL";
}

DetectedControllers DetectLianLiUniHubALControllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }
    auto        controller = std::make_unique<LianLiUniHubALController>(handle, info->path, info->product_id, name);
    std::string firmware   = controller->GetFirmwareVersion();
    if(firmware == HID_FIRMWARE)
    {
        return {new RGBController_LianLiUniHubAL(controller.release(), firmware)};
    }
    controller.reset();
    if(firmware == USB_FIRMWARE)
    {
        // This may run on the hot-plug thread while a pass walks the plain
        // detectors: the manager takes the record under its list lock, once.
        DetectionManager::Get()->RegisterDeviceDetectorOnce(AL10_DETECTOR, DetectLianLiUniHubAL10Controllers, true);
    }
    return {};
}

namespace
{
const HIDDeviceDetectorRegistrar al_registrar("Lian Li Uni Hub - AL", DetectLianLiUniHubALControllers, LIANLI_USB_VID,
                                              LIANLI_UNI_HUB_AL_PID, 1, 0xFF72, 0xA1, true, -1);
}
