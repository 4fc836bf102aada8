/*
 * Declares the detector that builds the controllers for a Witmod keyboard.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectWitmodKeyboardControllers(hid_device_info* info, const std::string& name);
