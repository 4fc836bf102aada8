#include "XPGSummonerControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_XPGSummoner.h"
#include "XPGSummonerController.h"

#include <memory>

DetectedControllers DetectXPGSummonerControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<XPGSummonerController>(handle, info->path, name);
        return new RGBController_XPGSummoner(controller.release());
    });
}

namespace
{
bool RegisterXPGSummoner()
{
    DetectionManager::Get()->RegisterHIDDeviceDetector("XPG Summoner Gaming Keyboard", DetectXPGSummonerControllers,
                                                       0x125F, 0x9418, 2, 0xFF01, 0x01, true, -1);
    return true;
}

const bool xpg_summoner_registered = RegisterXPGSummoner();
}
