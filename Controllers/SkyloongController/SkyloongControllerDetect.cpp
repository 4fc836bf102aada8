#include "SkyloongControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidNodeClaim.h"
#include "RGBController_SkyloongGK104Pro.h"
#include "SkyloongGK104ProController.h"

#include <memory>

namespace
{
constexpr int SKYLOONG_VID    = 0x1EA7;
constexpr int GK104_PRO_PID   = 0x0907;
constexpr int LIGHTING_IFACE  = 1;
}

DetectedControllers DetectSkyloongGK104Pro(hid_device_info* info, const std::string& name)
{
    // Every collection of interface 1 matches; the keyboard is built once.
    if(!info || HidNodeHasDevice(info->path))
    {
        return {};
    }
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SkyloongGK104ProController>(handle, info->path, name);
        return new RGBController_SkyloongGK104Pro(controller.release());
    });
}

namespace
{
bool RegisterSkyloongGK104Pro()
{
    DetectionManager::Get()->RegisterHIDDeviceDetector("Skyloong GK104 Pro", DetectSkyloongGK104Pro, SKYLOONG_VID,
                                                       GK104_PRO_PID, LIGHTING_IFACE, -1, -1, true, -1);
    return true;
}

[[maybe_unused]] const bool gk104_registered = RegisterSkyloongGK104Pro();
}
