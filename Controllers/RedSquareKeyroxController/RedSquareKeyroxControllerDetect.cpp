/*
 * Registers the Keyrox models for detection and builds the controller pair for an opened handle.
 * The HID controller is created first and then handed to its RGB wrapper, which is what detection
 * returns.
 */
#include "RedSquareKeyroxControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RedSquareKeyrox.h"
#include "RedSquareKeyroxController.h"

#include <memory>

namespace
{
constexpr int KEYROX_VID        = 0x1A2C;
constexpr int KEYROX_INTERFACE  = 3;
constexpr int KEYROX_USAGE_PAGE = 0xFF00;
constexpr int KEYROX_USAGE      = 0x02;

const HIDModelRow KEYROX_MODELS[] = {
    {"Red Square Keyrox TKL", 0x1511},
    {"Red Square Keyrox TKL V2", 0x2511},
};
}

DetectedControllers DetectRedSquareKeyroxControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<RedSquareKeyroxController>(handle, info->path, name);
        return new RGBController_RedSquareKeyrox(controller.release());
    });
}

namespace
{
// Only the side effect of the initializer matters: it registers the rows during static
// initialization, and the value is not read.
[[maybe_unused]] const bool keyrox_registered = RegisterHIDRows(KEYROX_MODELS, DetectRedSquareKeyroxControllers, KEYROX_VID,
                                                                KEYROX_INTERFACE, KEYROX_USAGE_PAGE, KEYROX_USAGE);
}
