#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSIOptixControllers(hid_device_info* info, const std::string& name);
