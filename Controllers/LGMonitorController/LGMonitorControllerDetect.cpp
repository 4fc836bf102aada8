/*
 * Wraps the handle that DetectOpened supplies in an LGMonitorController and that in an
 * RGBController_LGMonitor, which takes ownership; a static registrar ties the function to one
 * monitor model.
 */
#include "LGMonitorControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LGMonitorController.h"
#include "RGBController_LGMonitor.h"

#include <memory>

DetectedControllers DetectLGMonitorControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LGMonitorController>(handle, info->path, name);
        return new RGBController_LGMonitor(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar lg_27gn950("LG 27GN950-B Monitor", DetectLGMonitorControllers, 0x043E, 0x9A8A, 1,
                                            0xFF01, 0x01, true, -1);
}
