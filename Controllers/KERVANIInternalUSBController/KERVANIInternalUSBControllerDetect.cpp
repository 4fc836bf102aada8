#include "KERVANIInternalUSBControllerDetect.h"
#include "KERVANIInternalUSBController.h"
#include "RGBController_KERVANIInternalUSB.h"

#include <memory>

// Probes nothing: the adapter asks for the firmware version itself.
DetectedControllers DetectKERVANIInternalUSBControllers(hid_device_info* info, const std::string& /*name*/)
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
    auto controller = std::make_unique<KERVANIInternalUSBController>(dev, info->path);
    return {new RGBController_KERVANIInternalUSB(controller.release())};
}

namespace
{
HIDDeviceDetectorRegistrar kervani_internal_usb_registrar("KERVANI Internal USB Controller",
                                                          DetectKERVANIInternalUSBControllers,
                                                          KERVANIInternalUSBController::USB_VID,
                                                          KERVANIInternalUSBController::USB_PID, -1, -1, -1, true, -1);
}
