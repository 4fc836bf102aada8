/*
 * Builds a device controller on the opened HID handle and returns it wrapped in an RGB controller.
 */
#include "CMARGBGen2A1ControllerDetect.h"

#include "CMARGBGen2A1Controller.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_CMARGBGen2A1Controller.h"

#include <memory>

DetectedControllers DetectCoolerMasterARGBGen2A1Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CMARGBGen2A1Controller>(handle, info, name);
        // The wrapper takes ownership here and frees it in its destructor.
        return new RGBController_CMARGBGen2A1Controller(controller.release());
    });
}
