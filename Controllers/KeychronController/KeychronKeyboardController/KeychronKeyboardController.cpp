/*
 * Passes the opened handle, device path and name on to the shared sequence keyboard base.
 */
#include "KeychronKeyboardController.h"

KeychronKeyboardController::KeychronKeyboardController(hid_device* handle, const hid_device_info& info,
                                                       std::string name)
    : SequenceKeyboardController(handle, info.path, std::move(name), "KeychronKeyboardController")
{
}
