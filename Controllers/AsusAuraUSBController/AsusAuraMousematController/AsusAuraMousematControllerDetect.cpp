/*
 * Registers the two Balteus mats with the detection manager and builds a controller and its
 * adapter for each one found. Both entries use the same function and differ in name and product
 * id.
 */
#include "AsusAuraMousematControllerDetect.h"

#include "AsusAuraMousematController.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AsusAuraMousemat.h"

#include <memory>

DetectedControllers DetectAsusAuraMousematControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<AuraMousematController>(handle, info->path, name);
        // Ownership moves to the adapter, which keeps the pointer in a unique_ptr and frees it in
        // its destructor.
        return new RGBController_AuraMousemat(controller.release());
    });
}

namespace
{
constexpr uint16_t ASUS_VID       = 0x0B05;
// The lighting sits on a vendor-defined collection of its own.
constexpr int      LIGHTING_PAGE  = 0xFF06;
constexpr int      LIGHTING_USAGE = 0x0001;

const HIDDeviceDetectorRegistrar balteus("ASUS ROG Balteus", DetectAsusAuraMousematControllers, ASUS_VID, 0x1891, -1,
                                         LIGHTING_PAGE, LIGHTING_USAGE, true, -1);
const HIDDeviceDetectorRegistrar balteus_qi("ASUS ROG Balteus Qi", DetectAsusAuraMousematControllers, ASUS_VID, 0x1890,
                                            -1, LIGHTING_PAGE, LIGHTING_USAGE, true, -1);
}
