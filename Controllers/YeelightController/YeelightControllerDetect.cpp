#include "YeelightControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_Yeelight.h"

#include <memory>

using nlohmann::json;

DetectedControllers DetectYeelightControllers()
{
    std::vector<std::unique_ptr<RGBController>> built;
    std::size_t                                 index = 0;
    ForEachListedEntry("YeelightDevices", [&](const json& entry) {
        const std::size_t position = index++;
        // "host_ip" is read, and its type checked, before the entry is skipped.
        std::string host_ip = OptionalMember<std::string>(entry, "host_ip", "");
        if(!entry.is_object() || !entry.contains("ip"))
        {
            return;
        }
        std::string ip    = entry["ip"].get<std::string>();
        bool        music = OptionalMember<bool>(entry, "music_mode", false);
        if(!ListedAddressUsable("YeelightDevices", position, ip))
        {
            return;
        }
        built.push_back(std::make_unique<RGBController_Yeelight>(std::make_unique<YeelightController>(ip, host_ip, music)));
    });
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar yeelight_registrar("Yeelight", DetectYeelightControllers, true);
}
