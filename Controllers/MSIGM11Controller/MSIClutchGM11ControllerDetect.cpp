/*
 * Registers the HID detector for the mouse and, for a matching device, builds the device
 * controller from the open handle and the RGB controller that takes ownership of it.
 */
#include "MSIClutchGM11ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_MSIClutchGM11.h"

DetectedControllers DetectMSIClutchGM11Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        return new RGBController_MSIClutchGM11(new MSIClutchGM11Controller(handle, *info, name));
    });
}

namespace
{
[[maybe_unused]] const HIDDeviceDetectorRegistrar clutch_gm11("MSI Clutch GM11 controller",
                                                              DetectMSIClutchGM11Controllers, 0x0DB0, 0x0D11, 2,
                                                              0xFF00, 0xFF00, true, -1);
}
