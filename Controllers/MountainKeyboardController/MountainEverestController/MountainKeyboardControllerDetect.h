#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMountainKeyboardControllers(hid_device_info* info, const std::string& name);
