#include "SRGBmodsControllerDetect.h"
#include "LogManager.h"
#include "RGBController_SRGBmodsLEDControllerV1.h"
#include "RGBController_SRGBmodsPico.h"

#include <memory>
#include <system_error>

namespace
{
constexpr uint16_t    SRGBMODS_VID      = 0x16D0;
constexpr uint16_t    LED_V1_PID        = 0x1205;
constexpr uint16_t    PICO_PID          = 0x1123;
constexpr std::size_t PRODUCT_MAX_CHARS = 128;
}

DetectedControllers DetectSRGBmodsControllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    HidDevice dev = HidDevice::OpenPath(info->path);
    if(!dev)
    {
        return {};
    }
    std::string product = HidReadString(dev.Get(), hid_get_product_string, PRODUCT_MAX_CHARS);
    if(product == "SRGBmods Pico LED Controller" || product == "Pico LED Controller")
    {
        try
        {
            auto controller = std::make_unique<SRGBmodsPicoController>(dev.Release(), info->path, name);
            return {new RGBController_SRGBmodsPico(controller.release())};
        }
        catch(const std::system_error& e)
        {
            LOG_ERROR("[SRGBmodsPicoController] Keep-alive thread for %s could not start: %s", info->path, e.what());
            return {};
        }
    }
    if(product == "LED Controller v1")
    {
        auto controller = std::make_unique<SRGBmodsLEDControllerV1>(dev.Release(), info->path, name);
        return {new RGBController_SRGBmodsLEDControllerV1(controller.release())};
    }
    return {};    // the handle closes here
}

namespace
{
HIDDeviceDetectorRegistrar led_v1_registrar("SRGBMods LED Controller v1", DetectSRGBmodsControllers, SRGBMODS_VID,
                                            LED_V1_PID, -1, -1, -1, true, -1);
HIDDeviceDetectorRegistrar pico_registrar("SRGBmods Pico LED Controller", DetectSRGBmodsControllers, SRGBMODS_VID,
                                          PICO_PID, -1, -1, -1, true, -1);
}
