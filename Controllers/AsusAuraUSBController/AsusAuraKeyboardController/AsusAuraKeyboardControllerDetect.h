/*
 * Declares the detection function for the ROG and TUF Gaming keyboards.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusAuraKeyboardControllers(hid_device_info* info, const std::string& name);
