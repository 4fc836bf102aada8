#include "YeelightControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "Controllers/Common/ListedDevices.h"
#include "RGBController_Yeelight.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

DetectedControllers DetectYeelightControllers()
{
    std::vector<std::unique_ptr<RGBController>> built;
    json                                        entries = ListedDevices("YeelightDevices");
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        const json& entry   = entries[i];
        std::string host_ip = OptionalMember<std::string>(entry, "host_ip", "");
        if(!entry.is_object() || !entry.contains("ip"))
        {
            continue;
        }
        std::string ip    = entry["ip"].get<std::string>();
        bool        music = OptionalMember<bool>(entry, "music_mode", false);
        built.push_back(std::make_unique<RGBController_Yeelight>(std::make_unique<YeelightController>(ip, host_ip, music)));
    }
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar yeelight_registrar("Yeelight", DetectYeelightControllers, true);
}
