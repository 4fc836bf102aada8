#include "MSIVigorGK30ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MSIVigorGK30Controller.h"
#include "RGBController_MSIVigorGK30.h"

#include <memory>

DetectedControllers DetectMSIVigorGK30Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<MSIVigorGK30Controller>(handle, info->path, name);
        return new RGBController_MSIVigorGK30(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar msi_vigor_gk30("MSI Vigor GK30 controller", DetectMSIVigorGK30Controllers, 0x0DB0,
                                                0x0B30, 1, 0xFF01, 0x0001, true, -1);
}
