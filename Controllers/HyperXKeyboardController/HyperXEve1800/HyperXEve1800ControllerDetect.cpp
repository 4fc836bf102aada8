/*
 * Registers the keyboard's USB ID during static initialisation. On a match, the opened handle
 * passes into a protocol object, and the adapter built around that object owns it.
 */
#include "HyperXEve1800ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_HyperXEve1800.h"

DetectedControllers DetectHyperXEve1800Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_HyperXEve1800(new HyperXEve1800Controller(handle, info->path, name));
    });
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar eve_1800("HyperX Eve 1800 (HP)", DetectHyperXEve1800Controllers,
                                                           0x03F0, 0x08C2, 2, -1, -1, true, -1);
}
