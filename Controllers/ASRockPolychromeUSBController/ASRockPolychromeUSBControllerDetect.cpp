#include "ASRockPolychromeUSBControllerDetect.h"
#include "DetectionManager.h"
#include "PolychromeUSBController.h"
#include "RGBController_PolychromeUSB.h"
#include "SettingsManager.h"

#include <atomic>
#include <memory>

namespace
{
std::atomic<SettingsManagerInterface*> polychrome_settings{nullptr};

SettingsManagerInterface* SettingsStore()
{
    if(SettingsManagerInterface* settings = polychrome_settings.load())
    {
        return settings;
    }
    return DetectionManager::Get()->GetSettingsManager();
}
}

void SetPolychromeUSBSettingsManager(SettingsManagerInterface* settings)
{
    polychrome_settings = settings;
}

DetectedControllers DetectPolychromeUSBControllers(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    auto controller = std::make_unique<PolychromeUSBController>(dev, info->path, SettingsStore());
    return {new RGBController_PolychromeUSB(controller.release())};
}

namespace
{
HIDDeviceDetectorRegistrar deskmini_registrar("ASRock Deskmini Addressable LED Strip", DetectPolychromeUSBControllers,
                                              PolychromeUSBController::USB_VID, PolychromeUSBController::DESKMINI_PID,
                                              -1, -1, -1, true, -1);
HIDDeviceDetectorRegistrar polychrome_registrar("ASRock Polychrome USB", DetectPolychromeUSBControllers,
                                                PolychromeUSBController::USB_VID,
                                                PolychromeUSBController::POLYCHROME_USB_PID, -1, -1, -1, true, -1);
}
