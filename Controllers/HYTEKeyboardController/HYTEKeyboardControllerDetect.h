#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHYTEKeyboardControllers(hid_device_info* info, const std::string& name);
