#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectSonyDS4Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectSonyDualSenseControllers(hid_device_info* info, const std::string& name);
