#include "GoveeControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "Controllers/Common/ListedDevices.h"
#include "RGBController_Govee.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
// Discovery runs while the lamps of one pass are built, also when an error leaves.
class DiscoveryRun
{
public:
    DiscoveryRun() { GoveeController::StartDiscovery(); }
    ~DiscoveryRun() { GoveeController::StopDiscovery(); }
};
}

DetectedControllers DetectGoveeControllers()
{
    std::vector<std::unique_ptr<RGBController>> built;
    json                                        entries = ListedDevices("GoveeDevices");
    if(entries.empty())
    {
        return {};
    }
    {
        DiscoveryRun discovery;
        for(std::size_t i = 0; i < entries.size(); i++)
        {
            const json& entry = entries[i];
            if(!entry.is_object() || !entry.contains("ip"))
            {
                continue;
            }
            std::string ip = entry["ip"].get<std::string>();
            built.push_back(std::make_unique<RGBController_Govee>(std::make_unique<GoveeController>(ip)));
        }
    }
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar govee_registrar("Govee", DetectGoveeControllers, true);
}
