#include "CryorigH7QuadLumiControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CryorigH7QuadLumiController.h"
#include "RGBController_CryorigH7QuadLumi.h"

#include <memory>

DetectedControllers DetectCryorigH7QuadLumiControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CryorigH7QuadLumiController>(handle, info->path, name);
        return new RGBController_CryorigH7QuadLumi(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar cryorig_h7_quad_lumi("CRYORIG H7 Quad Lumi", DetectCryorigH7QuadLumiControllers,
                                                      0x1E71, 0x1712, -1, -1, -1, true, -1);
}
