/*
 * Declares the detection function that turns a HID entry into controllers.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHyperXOrigins2_65Controllers(hid_device_info* info, const std::string& name);
