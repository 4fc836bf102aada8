#include "MintakaKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MintakaKeyboardController.h"
#include "RGBController_MintakaKeyboard.h"

#include <memory>

DetectedControllers DetectMintakaKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<MintakaKeyboardController>(handle, *info, name);
        return new RGBController_MintakaKeyboard(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar vsg_mintaka("VSG Mintaka", DetectMintakaKeyboardControllers, 0x05AC, 0x0256, 0,
                                             0x0001, 0x06, true, -1);
}
