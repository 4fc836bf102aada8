#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMountain60KeyboardControllers(hid_device_info* info, const std::string& name);
