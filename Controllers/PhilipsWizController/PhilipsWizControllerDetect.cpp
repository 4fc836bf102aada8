#include "PhilipsWizControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_PhilipsWiz.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// A lamp that does not answer holds its build for about a second, so a long
// list is built this many lamps at a time.
constexpr std::size_t WIZ_BUILD_THREADS = 32;

struct WizEntry
{
    std::string ip;
    bool        cool;
    bool        warm;
    std::string strategy;
};
}

DetectedControllers DetectPhilipsWizControllers()
{
    std::vector<WizEntry> entries;
    ForEachListedEntry("PhilipsWizDevices", [&](const json& entry) {
        if(!entry.is_object() || !entry.contains("ip"))
        {
            return;
        }
        // A member of the wrong type raises the JSON library's type error.
        std::string ip       = entry["ip"].get<std::string>();
        bool        cool     = OptionalMember<bool>(entry, "use_cool_white", false);
        bool        warm     = OptionalMember<bool>(entry, "use_warm_white", false);
        std::string strategy = OptionalMember<std::string>(entry, "selected_white_strategy", "Average");
        entries.push_back({ip, cool, warm, strategy});
    });
    return BuildConcurrently("Philips Wiz", entries, WIZ_BUILD_THREADS,
                             [](const WizEntry& e) -> std::unique_ptr<RGBController> {
                                 auto controller =
                                     std::make_unique<PhilipsWizController>(e.ip, e.cool, e.warm, e.strategy);
                                 return std::make_unique<RGBController_PhilipsWiz>(std::move(controller));
                             });
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar wiz_registrar("Philips Wiz", DetectPhilipsWizControllers, true);
}
