/*
 * Declares the detection function shared by the Ducky keyboard registrations.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectDuckyKeyboardControllers(hid_device_info* info, const std::string& name);
