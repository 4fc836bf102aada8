#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectDreamCheekyControllers(hid_device_info* info, const std::string& name);
