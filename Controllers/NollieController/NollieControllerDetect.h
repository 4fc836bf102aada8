#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectNollieControllers(hid_device_info* info, const std::string& name);
