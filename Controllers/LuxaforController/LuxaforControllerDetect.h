#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectLuxaforControllers(hid_device_info* info, const std::string& name);
