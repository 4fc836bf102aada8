/*
 * Opens one enumerated HID interface, checks that it has lighting behind it and wraps it for the
 * RGB framework. An interface that cannot be opened or fails a check yields an empty result. The
 * registrar at the end ties this to the chip's USB ids and usage.
 */
#include "RealtekARGBControllerDetect.h"
#include "RGBController_RealtekARGB.h"
#include "RealtekARGBController.h"

#include <memory>

// A chip whose probe byte reads 0 has no lighting behind its HID interface.
DetectedControllers DetectRealtekARGBControllers(hid_device_info* info, const std::string& /*name*/)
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
    auto controller = std::make_unique<RealtekARGBController>(dev, *info);
    if(controller->Probe() == 0)
    {
        return {};
    }
    // From here the adapter owns the controller, so dropping the adapter also destroys it.
    auto adapter = std::make_unique<RGBController_RealtekARGB>(controller.release());
    if(adapter->GetDeviceType() == DEVICE_TYPE_UNKNOWN)
    {
        return {};
    }
    return {adapter.release()};
}

namespace
{
HIDDeviceDetectorRegistrar rtl9209_registrar("RTL9209", DetectRealtekARGBControllers, RealtekARGBController::USB_VID,
                                             RealtekARGBController::USB_PID, -1, RealtekARGBController::USAGE_PAGE,
                                             RealtekARGBController::USAGE, true, -1);
}
