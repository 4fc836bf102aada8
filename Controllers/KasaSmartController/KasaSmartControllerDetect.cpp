#include "KasaSmartControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_KasaSmart.h"

#include <memory>

using nlohmann::json;

DetectedControllers DetectKasaSmartControllers()
{
    return DetectListedLamps("KasaSmartDevices", [](const json& entry) -> std::unique_ptr<RGBController> {
        // A missing "name" or a member that is no string raises the type error.
        std::string ip   = entry["ip"].get<std::string>();
        std::string name = RequiredMember<std::string>(entry, "name");
        auto controller  = std::make_unique<KasaSmartController>(ip, name);
        if(!controller->Initialize())
        {
            return nullptr;
        }
        return std::make_unique<RGBController_KasaSmart>(std::move(controller));
    });
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar kasa_smart_registrar("KasaSmart", DetectKasaSmartControllers, true);
}
