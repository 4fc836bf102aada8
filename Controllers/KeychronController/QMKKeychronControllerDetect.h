#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectQMKKeychronControllers(hid_device_info* info, const std::string& name);
