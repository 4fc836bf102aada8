#include "PhilipsWizControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "Controllers/Common/ListedDevices.h"
#include "RGBController_PhilipsWiz.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

DetectedControllers DetectPhilipsWizControllers()
{
    std::vector<std::unique_ptr<RGBController>> built;
    json                                        entries = ListedDevices("PhilipsWizDevices");
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        const json& entry = entries[i];
        if(!entry.is_object() || !entry.contains("ip"))
        {
            continue;
        }
        // A member of the wrong type raises the JSON library's type error.
        std::string ip       = entry["ip"].get<std::string>();
        bool        cool     = OptionalMember<bool>(entry, "use_cool_white", false);
        bool        warm     = OptionalMember<bool>(entry, "use_warm_white", false);
        std::string strategy = OptionalMember<std::string>(entry, "selected_white_strategy", "Average");
        auto controller      = std::make_unique<PhilipsWizController>(ip, cool, warm, strategy);
        built.push_back(std::make_unique<RGBController_PhilipsWiz>(std::move(controller)));
    }
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar wiz_registrar("Philips Wiz", DetectPhilipsWizControllers, true);
}
