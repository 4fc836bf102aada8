#include "GameSirControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "GameSirController.h"
#include "RGBController_GameSir.h"

#include <memory>

// Both models show one name, whatever the registration is called.
DetectedControllers DetectGameSirControllers(hid_device_info* info, const std::string& /*name*/)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<GameSirController>(handle, info->path);
        return new RGBController_GameSir(controller.release());
    });
}

namespace
{
constexpr int GAMESIR_VID = 0x3537;
const HIDDeviceDetectorRegistrar nova2_lite("GameSir Nova 2 Lite", DetectGameSirControllers, GAMESIR_VID, 0x100F, 2,
                                            0xFF7A, 0x0001, true, -1);
const HIDDeviceDetectorRegistrar nova2_lite_wireless("GameSir Nova 2 Lite (Wireless)", DetectGameSirControllers,
                                                     GAMESIR_VID, 0x1098, 2, 0xFF7A, 0x0001, true, -1);
}
