#include "YeelightControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_Yeelight.h"

#include <memory>

DetectedControllers DetectYeelightControllers()
{
    return DetectListedLamps("Yeelight", "YeelightDevices", [](SettingsEntry& entry) -> std::unique_ptr<RGBController> {
        std::string ip      = entry.RequiredText("ip");
        std::string host_ip = entry.Text("host_ip", "");
        bool        music   = entry.Flag("music_mode", false);
        if(entry.Skipped())
        {
            return nullptr;
        }
        return std::make_unique<RGBController_Yeelight>(std::make_unique<YeelightController>(ip, host_ip, music));
    });
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar yeelight_registrar("Yeelight", DetectYeelightControllers, true);
}
