#include "RobobloqLightStripControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RobobloqLightStrip.h"
#include "RobobloqLightStripController.h"

#include <memory>

// A strip that never answers is still built, with no LEDs.
DetectedControllers DetectRobobloqLightStripControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<RobobloqLightStripController>(handle, info->path, name);
        return new RGBController_RobobloqLightStrip(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar robobloq_light_strip("Robobloq Monitor Light Strip",
                                                      DetectRobobloqLightStripControllers, 0x1A86, 0xFE07, -1, 0xFF00,
                                                      0x01, true, -1);
}
