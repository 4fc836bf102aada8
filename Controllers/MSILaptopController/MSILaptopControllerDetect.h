#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMSILaptopControllers(hid_device_info* info, const std::string& name);
