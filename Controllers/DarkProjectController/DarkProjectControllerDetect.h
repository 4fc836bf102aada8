#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectDarkProjectKeyboardControllers(hid_device_info* info, const std::string& name);
