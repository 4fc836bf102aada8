/*
 * Registers two product ids that share one detection function. It opens the HID device, builds the
 * controller on the handle and passes ownership to the RGB wrapper.
 */
#include "NZXTKrakenControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "NZXTKrakenController.h"
#include "RGBController_NZXTKraken.h"

#include <memory>

DetectedControllers DetectNZXTKrakenControllers(hid_device_info* info, const std::string& name)
{
    // The callback captures `info` and `name` by reference, so it must not outlive this call.
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<NZXTKrakenController>(handle, info->path, name);
        return new RGBController_NZXTKraken(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar nzxt_kraken_m2("NZXT Kraken M2", DetectNZXTKrakenControllers, 0x1E71, 0x1715, -1, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar nzxt_kraken_x2("NZXT Kraken X2", DetectNZXTKrakenControllers, 0x1E71, 0x170E, -1, -1, -1, true, -1);
}
