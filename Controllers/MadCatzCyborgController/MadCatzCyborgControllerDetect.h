#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectMadCatzCyborgControllers(hid_device_info* info, const std::string& name);
