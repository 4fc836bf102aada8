/*
 * Registers the ROG Throne stands by USB vendor and product id, and builds the RGB controller for
 * a stand once its HID device is open.
 */
#include "AsusAuraHeadsetStandControllerDetect.h"

#include "AsusAuraHeadsetStandController.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AsusAuraHeadsetStand.h"

#include <memory>

DetectedControllers DetectAsusAuraHeadsetStandControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        // The unique_ptr holds the controller until release() hands it to the RGB controller,
        // which owns it from then on.
        auto controller = std::make_unique<AuraHeadsetStandController>(handle, info->path, name);
        return new RGBController_AuraHeadsetStand(controller.release());
    });
}

namespace
{
constexpr uint16_t ASUS_VID = 0x0B05;

// Constructing these constants does the registering, so no other code has to name them.
const HIDDeviceDetectorRegistrar throne("ASUS ROG Throne", DetectAsusAuraHeadsetStandControllers, ASUS_VID, 0x18D9, 0, -1,
                                        -1, true, -1);
const HIDDeviceDetectorRegistrar throne_qi_gundam("ASUS ROG Throne QI GUNDAM", DetectAsusAuraHeadsetStandControllers,
                                                  ASUS_VID, 0x1994, 0, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar throne_qi("ASUS ROG Throne QI", DetectAsusAuraHeadsetStandControllers, ASUS_VID, 0x18C5,
                                           0, -1, -1, true, -1);
}
