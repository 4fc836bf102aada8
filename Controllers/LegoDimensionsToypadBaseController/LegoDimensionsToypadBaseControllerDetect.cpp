#include "LegoDimensionsToypadBaseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LegoDimensionsToypadBaseController.h"
#include "RGBController_LegoDimensionsToypadBase.h"

#include <memory>

DetectedControllers DetectLegoDimensionsToypadBaseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LegoDimensionsToypadBaseController>(handle, info->path, name);
        return new RGBController_LegoDimensionsToypadBase(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar lego_toypad("Lego Dimensions Toypad Base", DetectLegoDimensionsToypadBaseControllers,
                                             0x0E6F, 0x0241, -1, -1, -1, true, -1);
}
