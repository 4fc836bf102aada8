#include "ValkyrieKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_ValkyrieKeyboard.h"
#include "ValkyrieKeyboardController.h"

#include <memory>

DetectedControllers DetectValkyrieKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<ValkyrieKeyboardController>(handle, info->path, info->interface_number, name);
        return new RGBController_ValkyrieKeyboard(controller.release());
    });
}

namespace
{
// One USB identity; the interface that carries the lighting tells the models apart.
const HIDRegistrationRow VALKYRIE_REGISTRATIONS[] = {
    {"Valkyrie VK99", 0x05AC, 0x024F, 2, 0xFF13, 0x01},
    {"Valkyrie VK99 Pro", 0x05AC, 0x024F, 3, 0xFF13, 0x01},
};

[[maybe_unused]] const bool valkyrie_registered =
    RegisterHIDTable(VALKYRIE_REGISTRATIONS, DetectValkyrieKeyboardControllers);
}
