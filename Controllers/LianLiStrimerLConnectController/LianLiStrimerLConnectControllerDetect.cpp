#include "LianLiStrimerLConnectControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LianLiStrimerLConnectController.h"
#include "RGBController_LianLiStrimerLConnect.h"

#include <memory>

DetectedControllers DetectLianLiStrimerLConnectControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<LianLiStrimerLConnectController>(handle, info->path);
        return new RGBController_LianLiStrimerLConnect(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar strimer_l_connect("Lian Li Strimer L Connect", DetectLianLiStrimerLConnectControllers,
                                                   0x0CF2, 0xA200, 1, 0xFF72, 0xA1, true, -1);
}
