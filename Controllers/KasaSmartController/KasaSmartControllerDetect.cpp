#include "KasaSmartControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "Controllers/Common/ListedDevices.h"
#include "RGBController_KasaSmart.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

DetectedControllers DetectKasaSmartControllers()
{
    std::vector<std::unique_ptr<RGBController>> built;
    json                                        entries = ListedDevices("KasaSmartDevices");
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        const json& entry = entries[i];
        if(!entry.is_object() || !entry.contains("ip"))
        {
            continue;
        }
        // A missing "name" or a member that is no string raises the type error.
        std::string ip   = entry["ip"].get<std::string>();
        std::string name = RequiredMember<std::string>(entry, "name");
        auto controller  = std::make_unique<KasaSmartController>(ip, name);
        if(controller->Initialize())
        {
            built.push_back(std::make_unique<RGBController_KasaSmart>(std::move(controller)));
        }
    }
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar kasa_smart_registrar("KasaSmart", DetectKasaSmartControllers, true);
}
