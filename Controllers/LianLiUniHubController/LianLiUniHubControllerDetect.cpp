#include "LianLiUniHubControllerDetect.h"

#include "LianLiUniHubController.h"
#include "RGBController_LianLiUniHub.h"

DetectedControllers DetectLianLiUniHubControllers()
{
    return DetectLianLiUsbHubs(LIANLI_UNI_HUB_PID, [](libusb_device* device, const libusb_device_descriptor& d) {
        return new RGBController_LianLiUniHub(new LianLiUniHubController(device, d));
    });
}

namespace
{
const DeviceDetectorRegistrar uni_hub_registrar("Lian Li Uni Hub", DetectLianLiUniHubControllers, true);
}
