/*
 * Registers the wired Spatha, the wireless Spatha and the Strix Evolve with the detection manager,
 * and builds the objects for a device that is found. Both Spatha entries share one detection
 * function; the product id passed to the controller is what later tells them apart.
 */
#include "AsusAuraMouseGen1ControllerDetect.h"

#include "AsusAuraMouseGen1Controller.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AsusROGSpatha.h"
#include "RGBController_AsusROGStrixEvolve.h"

#include <memory>

namespace
{
// Adapter is the RGBController class to create; its constructor must accept an
// AsusAuraMouseGen1Controller pointer and take ownership of it.
template <class Adapter>
DetectedControllers DetectGen1(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<AsusAuraMouseGen1Controller>(handle, info->path, info->product_id, name);
        // The adapter stores the released pointer in its own unique_ptr, so the controller has one
        // owner throughout.
        return new Adapter(controller.release());
    });
}
}

DetectedControllers DetectAsusROGSpathaControllers(hid_device_info* info, const std::string& name)
{
    return DetectGen1<RGBController_AsusROGSpatha>(info, name);
}

DetectedControllers DetectAsusROGStrixEvolveControllers(hid_device_info* info, const std::string& name)
{
    return DetectGen1<RGBController_AsusROGStrixEvolve>(info, name);
}

namespace
{
constexpr uint16_t ASUS_VID = 0x0B05;
constexpr int      PAGE     = 0x0008;

const HIDDeviceDetectorRegistrar spatha_wired("ASUS ROG Spatha Wired", DetectAsusROGSpathaControllers, ASUS_VID, 0x181C,
                                              1, PAGE, -1, true, -1);
const HIDDeviceDetectorRegistrar spatha_wireless("ASUS ROG Spatha Wireless", DetectAsusROGSpathaControllers, ASUS_VID,
                                                 0x1824, 1, PAGE, -1, true, -1);
const HIDDeviceDetectorRegistrar strix_evolve("ASUS ROG Strix Evolve", DetectAsusROGStrixEvolveControllers, ASUS_VID,
                                              0x185B, 1, PAGE, -1, true, -1);
}
