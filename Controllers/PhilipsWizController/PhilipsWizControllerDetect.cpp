#include "PhilipsWizControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_PhilipsWiz.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* SECTION = "PhilipsWizDevices";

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
    std::size_t           index = 0;
    ForEachListedEntry("PhilipsWiz", SECTION, ListedDevices("PhilipsWiz", SECTION), [&](SettingsEntry& entry) {
        const std::size_t position = index++;
        if(!entry.IsObject() || !entry.Has("ip"))
        {
            return;
        }
        std::string ip       = entry.RequiredText("ip");
        bool        cool     = entry.Flag("use_cool_white", false);
        bool        warm     = entry.Flag("use_warm_white", false);
        std::string strategy = entry.Text("selected_white_strategy", "Average");
        if(entry.Skipped() || !ListedAddressUsable(SECTION, position, ip))
        {
            return;
        }
        entries.push_back({ip, cool, warm, strategy});
    });
    return BuildConcurrently("Philips Wiz", entries, LAMP_PROBE_THREADS,
                             [](const WizEntry& e) -> std::unique_ptr<RGBController> {
                                 auto controller =
                                     std::make_unique<PhilipsWizController>(e.ip, e.cool, e.warm, e.strategy);
                                 return std::make_unique<RGBController_PhilipsWiz>(std::move(controller));
                             });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar wiz_registrar("Philips Wiz", SECTION, DetectPhilipsWizControllers);
}
