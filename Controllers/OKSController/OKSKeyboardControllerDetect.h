#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectOKSKeyboardControllers(hid_device_info* info, const std::string& name);
