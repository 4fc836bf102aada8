#include "LIFXControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_LIFX.h"

#include <memory>

using nlohmann::json;

DetectedControllers DetectLIFXControllers()
{
    return DetectListedLamps("LIFXDevices", [](const json& entry) {
        // Every key is required: a missing one or one of the wrong type
        // raises the JSON library's type error.
        std::string ip       = entry["ip"].get<std::string>();
        std::string name     = RequiredMember<std::string>(entry, "name");
        bool        multi    = RequiredMember<bool>(entry, "multizone");
        bool        extended = RequiredMember<bool>(entry, "extended_multizone");
        auto controller      = std::make_unique<LIFXController>(ip, name, multi, extended);
        controller->QueryZoneCount();
        return std::make_unique<RGBController_LIFX>(std::move(controller));
    });
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar lifx_registrar("LIFX", DetectLIFXControllers, true);
}
