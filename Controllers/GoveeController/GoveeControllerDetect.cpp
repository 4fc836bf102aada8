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
    json entries = ListedDevices("Govee", "GoveeDevices");
    if(entries.empty())
    {
        return {};
    }
    DiscoveryRun discovery;
    return DetectListedLamps("Govee", "GoveeDevices", entries, [](SettingsEntry& entry) -> std::unique_ptr<RGBController> {
        std::string ip = entry.RequiredText("ip");
        if(entry.Skipped())
        {
            return nullptr;
        }
        return std::make_unique<RGBController_Govee>(std::make_unique<GoveeController>(ip));
    });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar govee_registrar("Govee", "GoveeDevices", DetectGoveeControllers);
}
