#include "LianLiUniHubSLControllerDetect.h"

#include "LianLiUniHubSLController.h"
#include "RGBController_LianLiUniHubSL.h"

#include <memory>

namespace
{
constexpr uint16_t LIANLI_VID          = 0x0CF2;
constexpr uint16_t UNI_HUB_SL_PID      = 0xA100;
constexpr int      LIGHTING_INTERFACE  = 1;
constexpr int      LIGHTING_USAGE_PAGE = 0xFF72;
constexpr int      LIGHTING_USAGE      = 0xA1;

// The only firmware whose reports are known; compared whole, case included.
constexpr const char* SUPPORTED_FIRMWARE = "v1.8";
}

DetectedControllers DetectLianLiUniHubSLControllers(hid_device_info* info, const std::string& name)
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
    auto        controller = std::make_unique<LianLiUniHubSLController>(handle, info->path);
    std::string firmware   = controller->GetFirmwareVersion();
    if(firmware != SUPPORTED_FIRMWARE)
    {
        return {};
    }
    return {new RGBController_LianLiUniHubSL(controller.release(), name, firmware)};
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar uni_hub_sl("Lian Li Uni Hub - SL", DetectLianLiUniHubSLControllers,
                                                             LIANLI_VID, UNI_HUB_SL_PID, LIGHTING_INTERFACE,
                                                             LIGHTING_USAGE_PAGE, LIGHTING_USAGE, true, -1);
}
