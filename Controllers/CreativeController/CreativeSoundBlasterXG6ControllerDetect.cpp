#include "CreativeSoundBlasterXG6ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CreativeSoundBlasterXG6Controller.h"
#include "RGBController_CreativeSoundBlasterXG6.h"

#include <memory>

DetectedControllers DetectCreativeSoundBlasterXG6Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CreativeSoundBlasterXG6Controller>(handle, info->path, name);
        return new RGBController_CreativeSoundBlasterXG6(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar sound_blasterx_g6("Creative SoundBlasterX G6", DetectCreativeSoundBlasterXG6Controllers,
                                                   0x041E, 0x3256, 4, -1, -1, true, -1);
}
