#include "EdifierHaloControllerDetect.h"

#include "EdifierHaloController.h"
#include "LogManager.h"
#include "RGBController_EdifierHaloPixelbar.h"

#include <hidapi/hidapi.h>

#include <memory>

DetectedControllers DetectEdifierHaloPixelbar(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        LOG_WARNING("[EdifierHaloPixelbarDetect] Failed to open Edifier Halo PixelBar at %s", info->path);
        return {};
    }
    // One protocol object serves both adapters and closes after the last of them.
    auto controller = std::make_shared<EdifierHaloController>(handle, info->path);
    DetectedControllers found = {new RGBController_EdifierHaloPixelbarAmbient(controller),
                                 new RGBController_EdifierHaloPixelbarScreen(controller)};
    LOG_INFO("[EdifierHaloPixelbarDetect] Detected Edifier Halo PixelBar at %s (Instantiated Ambient & Screen controllers)",
             info->path);
    return found;
}

namespace
{
const HIDDeviceDetectorRegistrar edifier_halo("Edifier Halo Pixelbar", DetectEdifierHaloPixelbar, 0x2D99, 0xA106, 4,
                                              0xFF14, 0x0001, true, -1);
}
