#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectSkydimoHIDControllers(hid_device_info* info, const std::string& name);
