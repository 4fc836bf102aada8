#include "PhilipsWizControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_PhilipsWiz.h"

#include <memory>

using nlohmann::json;

DetectedControllers DetectPhilipsWizControllers()
{
    return DetectListedLamps("PhilipsWizDevices", [](const json& entry) {
        // A member of the wrong type raises the JSON library's type error.
        std::string ip       = entry["ip"].get<std::string>();
        bool        cool     = OptionalMember<bool>(entry, "use_cool_white", false);
        bool        warm     = OptionalMember<bool>(entry, "use_warm_white", false);
        std::string strategy = OptionalMember<std::string>(entry, "selected_white_strategy", "Average");
        auto controller      = std::make_unique<PhilipsWizController>(ip, cool, warm, strategy);
        return std::make_unique<RGBController_PhilipsWiz>(std::move(controller));
    });
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar wiz_registrar("Philips Wiz", DetectPhilipsWizControllers, true);
}
