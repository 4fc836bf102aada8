/*
 * Registers the Winbond keyboard's USB IDs and opens each match. An entry without a path, or one
 * that cannot be opened, yields an empty result; otherwise the controller is built, which queries
 * the device, and passed to its adapter.
 */
#include "WinbondGamingKeyboardControllerDetect.h"

#include "LogManager.h"
#include "RGBController_WinbondGamingKeyboard.h"
#include "WinbondGamingKeyboardController.h"
#include "hid/HidDevice.h"

#include <hidapi/hidapi.h>

#include <memory>

DetectedControllers DetectWinbondGamingKeyboardControllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        // No device handle exists after a failed open, so hid_error gets null to fetch the global
        // error.
        LOG_WARNING("Couldn't open hid dev %s: %s", info->path, HidText(hid_error(nullptr)).c_str());
        return {};
    }
    LOG_INFO("Detected WinbondGamingKeyboard at %s, product_string is %s name is %s", info->path,
             HidText(info->product_string).c_str(), name.c_str());
    auto controller = std::make_unique<WinbondGamingKeyboardController>(handle, *info, name);
    // Ownership moves to the adapter, which keeps the pointer in a unique_ptr.
    return {new RGBController_WinbondGamingKeyboard(controller.release())};
}

namespace
{
const HIDDeviceDetectorRegistrar winbond_gaming_keyboard("Winbond Gaming Keyboard",
                                                         DetectWinbondGamingKeyboardControllers, 0x0416, 0xB23C, -1,
                                                         0xFF1B, 0x91, true, -1);
}
