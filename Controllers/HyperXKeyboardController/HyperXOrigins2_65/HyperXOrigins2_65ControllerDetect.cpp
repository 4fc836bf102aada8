/*
 * Registers the keyboard's USB ID during static initialisation and builds the device when it is
 * found. The adapter owns the protocol object, which is created from the opened handle and the
 * entry's path.
 */
#include "HyperXOrigins2_65ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_HyperXOrigins2_65.h"

DetectedControllers DetectHyperXOrigins2_65Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXOrigins2_65(new HyperXOrigins2_65Controller(handle, info->path, name));
    });
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar origins_2_65("HyperX Origins 2 65 (HP)",
                                                               DetectHyperXOrigins2_65Controllers, 0x03F0, 0x0CC2, 3,
                                                               -1, -1, true, -1);
}
