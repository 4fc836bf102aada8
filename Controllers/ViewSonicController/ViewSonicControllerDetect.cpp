/*
 * Registers three monitors by USB IDs and builds a controller with its matching adapter for each
 * one found. The XG271QG and XG270QG share a detection function and so get the same adapter and
 * 32-byte report, while the XG270QC has its own.
 */
#include "ViewSonicControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_ViewSonic.h"

#include <memory>

namespace
{
// Adapter must be constructible from a raw ViewSonicController pointer; it is the only thing that
// differs between the two detection functions.
template <class Adapter>
DetectedControllers DetectViewSonic(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        // The unique_ptr holds the controller until release() passes the bare pointer to the
        // adapter.
        auto controller = std::make_unique<ViewSonicController>(handle, info->path, name);
        return new Adapter(controller.release());
    });
}
}

DetectedControllers DetectViewSonicXG270QCControllers(hid_device_info* info, const std::string& name)
{
    return DetectViewSonic<RGBController_XG270QC>(info, name);
}

DetectedControllers DetectViewSonicXG270QGControllers(hid_device_info* info, const std::string& name)
{
    return DetectViewSonic<RGBController_XG270QG>(info, name);
}

namespace
{
const HIDDeviceDetectorRegistrar xg270qc("ViewSonic Monitor XG270QC", DetectViewSonicXG270QCControllers, 0x0543, 0xA002,
                                         0, 0x0001, 0x0000, true, -1);
const HIDDeviceDetectorRegistrar xg271qg("ViewSonic Monitor XG271QG", DetectViewSonicXG270QGControllers, 0x0543, 0xA004,
                                         0, 0x0001, -1, true, -1);
const HIDDeviceDetectorRegistrar xg270qg("ViewSonic Monitor XG270QG", DetectViewSonicXG270QGControllers, 0x0416, 0x5020,
                                         0, 0xFF00, 0x0001, true, -1);
}
