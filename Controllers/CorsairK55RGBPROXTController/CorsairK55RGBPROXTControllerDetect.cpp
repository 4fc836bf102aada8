#include "CorsairK55RGBPROXTControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CorsairK55RGBPROXTController.h"
#include "LogManager.h"
#include "RGBController_CorsairK55RGBPROXT.h"

#include <memory>
#include <system_error>

DetectedControllers DetectCorsairK55RGBPROXTControllers(hid_device_info* info, const std::string& name)
{
    DetectedControllers found;
    try
    {
        found = DetectOpened(info, [&](hid_device* dev) -> RGBController* {
            auto controller = std::make_unique<CorsairK55RGBPROXTController>(dev, info->path, name);
            return new RGBController_CorsairK55RGBPROXT(controller.release());
        });
    }
    catch(const std::system_error& e)
    {
        // The adapter's members took the controller with them.
        LOG_ERROR("[%s] Keep-alive thread could not start: %s", name.c_str(), e.what());
    }
    return found;
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar k55_pro_xt_registrar(
    "Corsair K55 RGB PRO XT", DetectCorsairK55RGBPROXTControllers, 0x1B1C, 0x1BA1, 1, 0xFF42, -1, true, -1);
}
