#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectDasKeyboardControllers(hid_device_info* info, const std::string& name);
