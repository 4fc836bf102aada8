#include "LianLiUniHub_AL10ControllerDetect.h"

#include "LianLiUniHub_AL10Controller.h"
#include "RGBController_LianLiUniHub_AL10.h"

DetectedControllers DetectLianLiUniHubAL10Controllers()
{
    return DetectLianLiUsbHubs(LIANLI_UNI_HUB_AL10_PID, [](libusb_device* device, const libusb_device_descriptor& d) {
        return new RGBController_LianLiUniHub_AL10(new LianLiUniHub_AL10Controller(device, d));
    });
}
