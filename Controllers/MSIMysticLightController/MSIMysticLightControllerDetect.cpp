#include "MSIMysticLightControllerDetect.h"

#include "RGBController_MSIMysticLight64.h"
#include "hid/HidDevice.h"

#include <memory>

namespace
{
constexpr uint16_t MSI_VID           = 0x1462;
constexpr int      USAGE_PAGE_VENDOR = 0x00FF;
constexpr int      USAGE_LIGHTING    = 0x01;
}

DetectedControllers DetectMSIMysticLight64Controllers(hid_device_info* info, const std::string& /*name*/)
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
    auto controller = std::make_unique<MSIMysticLight64Controller>(std::move(dev), info->path);
    return {new RGBController_MSIMysticLight64(std::move(controller))};
}

namespace
{
HIDDeviceDetectorRegistrar msi_64_1562("MSI Mystic Light MS_1562", DetectMSIMysticLight64Controllers, MSI_VID, 0x1562,
                                       -1, USAGE_PAGE_VENDOR, USAGE_LIGHTING, true, -1);
HIDDeviceDetectorRegistrar msi_64_1563("MSI Mystic Light MS_1563", DetectMSIMysticLight64Controllers, MSI_VID, 0x1563,
                                       -1, USAGE_PAGE_VENDOR, USAGE_LIGHTING, true, -1);
HIDDeviceDetectorRegistrar msi_64_1564("MSI Mystic Light MS_1564", DetectMSIMysticLight64Controllers, MSI_VID, 0x1564,
                                       -1, USAGE_PAGE_VENDOR, USAGE_LIGHTING, true, -1);
}
