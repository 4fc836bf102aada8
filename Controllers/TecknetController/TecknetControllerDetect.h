#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectTecknetControllers(hid_device_info* info, const std::string& name);
