#include "PhilipsWizControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_PhilipsWiz.h"

#include <memory>

DetectedControllers DetectPhilipsWizControllers()
{
    return DetectListedLamps("PhilipsWiz", "PhilipsWizDevices", [](SettingsEntry& entry) -> std::unique_ptr<RGBController> {
        std::string ip       = entry.RequiredText("ip");
        bool        cool     = entry.Flag("use_cool_white", false);
        bool        warm     = entry.Flag("use_warm_white", false);
        std::string strategy = entry.Text("selected_white_strategy", "Average");
        if(entry.Skipped())
        {
            return nullptr;
        }
        auto controller = std::make_unique<PhilipsWizController>(ip, cool, warm, strategy);
        return std::make_unique<RGBController_PhilipsWiz>(std::move(controller));
    });
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar wiz_registrar("Philips Wiz", DetectPhilipsWizControllers, true);
}
