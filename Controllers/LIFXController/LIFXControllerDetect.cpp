/*
 * Builds LIFX devices from the "LIFXDevices" settings list by giving DetectListedLamps a function
 * that turns one entry into a controller.
 */
#include "LIFXControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_LIFX.h"

#include <memory>

DetectedControllers DetectLIFXControllers()
{
    return DetectListedLamps("LIFX", "LIFXDevices", [](SettingsEntry& entry) -> std::unique_ptr<RGBController> {
        // Every key is required: a missing one or one of the wrong type skips the lamp.
        std::string ip       = entry.RequiredText("ip");
        std::string name     = entry.RequiredText("name");
        bool        multi    = entry.RequiredFlag("multizone");
        bool        extended = entry.RequiredFlag("extended_multizone");
        if(entry.Skipped())
        {
            return nullptr;
        }
        auto controller = std::make_unique<LIFXController>(ip, name, multi, extended);
        // Must come before the wrapper is built, because its constructor lays out the zones from
        // the count found here.
        controller->QueryZoneCount();
        return std::make_unique<RGBController_LIFX>(std::move(controller));
    });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar lifx_registrar("LIFX", "LIFXDevices", DetectLIFXControllers);
}
