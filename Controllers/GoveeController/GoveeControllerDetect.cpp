#include "GoveeControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_Govee.h"

#include <memory>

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
    if(ListedLampEntries("GoveeDevices").size() == 0)
    {
        return {};
    }
    DiscoveryRun discovery;
    return DetectListedLamps("GoveeDevices", [](const json& entry) {
        std::string ip = entry["ip"].get<std::string>();
        return std::make_unique<RGBController_Govee>(std::make_unique<GoveeController>(ip));
    });
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar govee_registrar("Govee", DetectGoveeControllers, true);
}
