#pragma once

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <string>

DetectedControllers DetectLogitechG915WiredControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectLogitechG915ReceiverControllers(hid_device_info* info, const std::string& name);
// The 0xC547 receiver serves several keyboards: the name of the one paired
// with it picks the driver.
DetectedControllers DetectLogitechG915Receiver2Controllers(hid_device_info* info, const std::string& name);

// Asks the receiver for its paired device's name; false when no answer came.
bool ProbeLogitechReceiverDeviceName(hid_device* handle, std::string& name);
