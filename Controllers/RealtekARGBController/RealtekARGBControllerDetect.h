/*
 * Declares the detector that turns one HID entry into RGB controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectRealtekARGBControllers(hid_device_info* info, const std::string& name);
