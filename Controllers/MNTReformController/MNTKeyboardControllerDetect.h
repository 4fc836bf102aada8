#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMNTKeyboardControllers(hid_device_info* info, const std::string& name);
