#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectHPOmen30LController(hid_device_info* info, const std::string& name);
