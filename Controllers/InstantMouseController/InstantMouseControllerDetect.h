#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectInstantMouseControllers(hid_device_info* info, const std::string& name);
