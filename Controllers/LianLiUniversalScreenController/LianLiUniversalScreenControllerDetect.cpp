#include "LianLiUniversalScreenControllerDetect.h"

#include "LianLiUniversalScreenController.h"
#include "RGBController_LianLiUniversalScreen.h"
#include "hid/UsbContext.h"

#include <memory>

#include <libusb.h>

namespace
{
constexpr uint16_t SCREEN_VID       = 0x0416;
constexpr uint16_t SCREEN_PID       = 0x8050;
constexpr int      LIGHT_INTERFACE  = 0;
}

// The first screen only: the device is opened by its ids. libusb's back-end
// option is Windows-only and is not set.
DetectedControllers DetectLianLiUniversalScreenControllers()
{
    if(!AcquireDefaultUsbContext())
    {
        return {};
    }
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(nullptr, SCREEN_VID, SCREEN_PID);
    if(!handle)
    {
        return {};
    }
    libusb_detach_kernel_driver(handle, LIGHT_INTERFACE);
    libusb_claim_interface(handle, LIGHT_INTERFACE);
    auto controller = std::make_unique<LianLiUniversalScreenController>(handle);
    return {new RGBController_LianLiUniversalScreen(controller.release())};
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar universal_screen_registrar("Lian Li Universal Screen",
                                                                          DetectLianLiUniversalScreenControllers, true);
}
