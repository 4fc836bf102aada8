#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectDRGBControllers(hid_device_info* info, const std::string& name);
