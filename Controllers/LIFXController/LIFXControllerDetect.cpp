#include "LIFXControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "Controllers/Common/ListedDevices.h"
#include "RGBController_LIFX.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

DetectedControllers DetectLIFXControllers()
{
    std::vector<std::unique_ptr<RGBController>> built;
    json                                        entries = ListedDevices("LIFXDevices");
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        const json& entry = entries[i];
        if(!entry.is_object() || !entry.contains("ip"))
        {
            continue;
        }
        // Every key is required: a missing one or one of the wrong type
        // raises the JSON library's type error.
        std::string ip       = entry["ip"].get<std::string>();
        std::string name     = RequiredMember<std::string>(entry, "name");
        bool        multi    = RequiredMember<bool>(entry, "multizone");
        bool        extended = RequiredMember<bool>(entry, "extended_multizone");
        auto controller      = std::make_unique<LIFXController>(ip, name, multi, extended);
        controller->QueryZoneCount();
        built.push_back(std::make_unique<RGBController_LIFX>(std::move(controller)));
    }
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar lifx_registrar("LIFX", DetectLIFXControllers, true);
}
