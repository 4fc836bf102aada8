#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectValkyrieKeyboardControllers(hid_device_info* info, const std::string& name);
