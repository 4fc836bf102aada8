#include "IntelArcA770LEControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "IntelArcA770LEController.h"
#include "RGBController_IntelArcA770LE.h"

#include <memory>

// The adapter names the card itself; the registered name is not used.
DetectedControllers DetectIntelArcA770LEControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<IntelArcA770LEController>(handle, info->path);
        return new RGBController_IntelArcA770LE(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar intel_arc_a770_le("Intel Arc A770 Limited Edition", DetectIntelArcA770LEControllers,
                                                   0x2516, 0x01B5, 1, 0xFF00, -1, true, -1);
}
