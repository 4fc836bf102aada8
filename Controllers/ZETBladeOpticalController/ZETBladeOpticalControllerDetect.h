/*
 * Declares the detection function, which turns one HID device entry into controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectZETBladeOpticalControllers(hid_device_info* info, const std::string& name);
