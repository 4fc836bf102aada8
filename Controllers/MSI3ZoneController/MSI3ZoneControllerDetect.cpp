/*
 * Registers a HID detector for the laptop keyboard; for a matching device it wraps the opened
 * handle in a device controller and passes ownership of that to a new RGB controller.
 */
#include "MSI3ZoneControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MSI3ZoneController.h"
#include "RGBController_MSI3Zone.h"

#include <memory>

DetectedControllers DetectMSI3ZoneControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<MSI3ZoneController>(handle, info->path);
        return new RGBController_MSI3Zone(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar msi_3zone("MSI 3-Zone Laptop", DetectMSI3ZoneControllers, 0x1770, 0xFF00, -1, -1, -1,
                                           true, -1);
}
