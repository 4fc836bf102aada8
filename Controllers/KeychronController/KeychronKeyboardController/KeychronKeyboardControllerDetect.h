/*
 * Declares the detection callback for the Keychron gaming keyboard.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectKeychronKeyboardControllers(hid_device_info* info, const std::string& name);
