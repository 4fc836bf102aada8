/*
 * Finds VialRGB keyboards: registration binds the detector to two fixed USB ids and to a dynamic
 * detector for listed keyboards. For a matching interface, the detector opens the path, lets the
 * protocol object identify the keyboard and wraps it in an adapter only if lighting is supported.
 */
#include "QMKVialRGBControllerDetect.h"

#include "Controllers/QMKController/QMKListedKeyboards.h"
#include "QMKVialRGBController.h"
#include "RGBController_QMKVialRGB.h"

#include <memory>

DetectedControllers DetectQMKVialRGBControllers(hid_device_info* info, const std::string&)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    // From here the object owns the handle, so the early return below also closes it.
    auto controller = std::make_unique<QMKVialRGBController>(dev, info->path);
    if(!controller->IsRGBSupported())
    {
        return {};
    }
    return {new RGBController_QMKVialRGB(controller.release())};
}

void DetectQMKVialRGBDynamic()
{
    RegisterListedQMKKeyboards("QMKVialRGBDevices", DetectQMKVialRGBControllers, -1);
}

namespace
{
bool RegisterQMKVialRGB()
{
    HIDDeviceDetectorRegistrar("Raspberry Pi 500+", DetectQMKVialRGBControllers, 0x2E8A, 0x0011, -1,
                               QMK_RAW_USAGE_PAGE, QMK_RAW_USAGE, true, -1);
    HIDDeviceDetectorRegistrar("YMDK 84", DetectQMKVialRGBControllers, 0x20A0, 0x422D, -1, QMK_RAW_USAGE_PAGE,
                               QMK_RAW_USAGE, true, -1);
    DetectionManager::Get()->RegisterDynamicDetector("QMK VialRGB Devices", DetectQMKVialRGBDynamic);
    return true;
}

// Initialising this constant runs the registration at program start; the value itself is not used.
[[maybe_unused]] const bool qmk_vialrgb_registered = RegisterQMKVialRGB();
}
