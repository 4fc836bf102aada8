/*
 * Turns each listed lamp entry into a ready RGB device: ip and name are read, the lamp is
 * contacted, and one that fails to initialise yields null instead of a device.
 */
#include "KasaSmartControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_KasaSmart.h"

#include <memory>

DetectedControllers DetectKasaSmartControllers()
{
    return DetectListedLamps("KasaSmart", "KasaSmartDevices", [](SettingsEntry& entry) -> std::unique_ptr<RGBController> {
        std::string ip   = entry.RequiredText("ip");
        std::string name = entry.RequiredText("name");
        // Tested after both reads and before a controller is built from their values.
        if(entry.Skipped())
        {
            return nullptr;
        }
        auto controller = std::make_unique<KasaSmartController>(ip, name);
        if(!controller->Initialize(entry.Where()))
        {
            return nullptr;
        }
        return std::make_unique<RGBController_KasaSmart>(std::move(controller));
    });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar kasa_smart_registrar("KasaSmart", "KasaSmartDevices", DetectKasaSmartControllers);
}
