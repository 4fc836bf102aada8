#include "LianLiUniHubSLInfinityControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LianLiUniHubSLInfinityController.h"
#include "RGBController_LianLiUniHubSLInfinity.h"

DetectedControllers DetectLianLiUniHubSLInfinityControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        return new RGBController_LianLiUniHubSLInfinity(new LianLiUniHubSLInfinityController(handle, info->path, name));
    });
}

DetectedControllers DetectLianLiUniHubSLV2Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        return new RGBController_LianLiUniHubSLV2(new LianLiUniHubSLV2Controller(handle, info->path, name));
    });
}

namespace
{
constexpr uint16_t LIANLI_VID          = 0x0CF2;
constexpr int      LIGHTING_INTERFACE  = 1;
constexpr int      LIGHTING_USAGE_PAGE = 0xFF72;
constexpr int      LIGHTING_USAGE      = 0xA1;

struct HubRow
{
    const char*               name;
    uint16_t                  pid;
    HIDDeviceDetectorFunction detect;
};

bool RegisterSLInfinityHubs()
{
    const HubRow rows[] = {
        {"Lian Li Uni Hub - AL V2", 0xA104, DetectLianLiUniHubSLV2Controllers},
        {"Lian Li Uni Hub - SL Infinity", 0xA102, DetectLianLiUniHubSLInfinityControllers},
        {"Lian Li Uni Hub - SL V2", 0xA103, DetectLianLiUniHubSLV2Controllers},
        {"Lian Li Uni Hub - SL V2 v0.5", 0xA105, DetectLianLiUniHubSLV2Controllers},
    };
    for(const HubRow& row : rows)
    {
        HIDDeviceDetectorRegistrar(row.name, row.detect, LIANLI_VID, row.pid, LIGHTING_INTERFACE, LIGHTING_USAGE_PAGE,
                                   LIGHTING_USAGE, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool sl_infinity_hubs_registered = RegisterSLInfinityHubs();
}
